// The workbench framework: one control loop for the three phasor-diagram screens. Owns the
// screen state, the crosses, saved sets and torque chart; draws with draw/lines.h and the
// platform graphics; reads keys in bursts and redraws once per burst when something changed.
#include "workbench/workbench.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "draw/lines.h"
#include "draw/text_cells.h"
#include "draw/title_badge.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "session/screen.h"
#include "session/settings.h"

namespace {

// Words for the locus table that PublishWorkbenchTables builds. Count closes the list and has no
// text of its own.
enum class Txt { LocusSet, LocusPoint, Count };
constexpr TextTable<Txt> Texts = {
    {Txt::LocusSet, "Satz", "Set"},
    {Txt::LocusPoint, "Punkt", "Point"},
};

// The state shared by the functions below. The screen pointer does not own its target:
// RunWorkbench sets it, and the WorkbenchScreen must stay alive for as long as Screen() is used,
// which includes PublishWorkbenchTables.
struct FrameworkState {
    WorkbenchState bench;
    const WorkbenchScreen* screen = nullptr;
    void reset() {
        *this = FrameworkState{};
        // A default WorkbenchState has its slots at (0, 0), which would count as crosses in the
        // top left corner; bench.reset() gives them EmptySlotX.
        bench.reset(); // the empty cross slots
    }
} framework;

const WorkbenchScreen& Screen() {
    return *framework.screen;
}

WorkbenchSettings& Now() {
    return framework.bench.now;
}

// For the hooks that a screen may leave null: DrawFrame, FillTorqueTable, DrawNormalPanel,
// DrawChartFrame and DrawChartFixedLines. The other hooks are called directly and have to be set.
void CallIfSet(void (*hook)()) {
    if (hook != nullptr) {
        hook();
    }
}

// A cross of the given half size at (x, y) in the colour and thickness in force.
void CrossAt(PixelPoint p, int half) {
    Line(p.x + half, p.y + half, p.x - half, p.y - half);
    Line(p.x - half, p.y + half, p.x + half, p.y - half);
}

int CurveColor() {
    return ModeColor(LightGray, White);
}
// Draws the piece of the curve from table point k - 1 to point k, so k runs from 1 to 24.
void CurveSegment(int k) {
    ChartLine(1, Screen().ChartPosition(k - 1), Screen().ChartPosition(k), CurveColor());
}
void DrawKeyLines() {
    SetColor(White);
    OutTextXY(0, 436, Screen().KeyLine(1));
    OutTextXY(0, 448, Screen().KeyLine(2));
    OutTextXY(0, 460, Screen().KeyLine(3));
}
// The view entry "[key] text" of a key line: the blanks from KeyLineViewX to the key letter's
// cell and the entry's text, which ends before the next pair of blanks or with the line.
struct ViewEntry {
    int blanks = 0;
    std::string text;
};
ViewEntry FindViewEntry(std::string_view line, char key) {
    ViewEntry entry;
    const std::size_t at = line.find(std::string{'[', key, ']'});
    if (at == std::string_view::npos) {
        return entry;
    }
    // The measured text includes the opening bracket, so letterX is where the key letter starts.
    // With cells 8 pixels wide, letterX = 160 and KeyLineViewX = 80 give (160 - 80) / 8 = 10
    // blanks.
    const int letterX = TextWidth(line.substr(0, at + 1));
    entry.blanks = std::max(0, (letterX - Screen().KeyLineViewX) / std::max(1, TextWidth(" ")));
    // Skips the four characters of "[G] ". Without a following pair of blanks find returns npos,
    // and substr then takes the rest of the line.
    const std::size_t start = std::min(line.size(), at + 4);
    std::string_view text = line.substr(start, line.find("  ", start) - start);
    while (text.ends_with(' ')) {
        text.remove_suffix(1);
    }
    entry.text = text;
    return entry;
}

// Swaps the view entry of key line 1 from the line before the view key to the line after it:
// the old key letter under a full block and the old entry text drawn in black, then the new
// letter and entry in white; blanks draw nothing, so the rest of the line stays.
void UpdateViewKeyText(std::string_view lineBefore, std::string_view lineAfter) {
    // Expects ViewMode to hold the new view already, since the direction of the swap is read from
    // it.
    const WorkbenchScreen& screen = Screen();
    const bool toLarge = Now().ViewMode == 1;
    const char oldKey = toLarge ? 'G' : 'N';
    const char newKey = toLarge ? 'N' : 'G';
    const ViewEntry before = FindViewEntry(lineBefore, oldKey);
    const ViewEntry after = FindViewEntry(lineAfter, newKey);
    const std::string erased = toLarge && screen.BlockOutLargeViewEntry
                                   ? BlockCells(TextCells(before.text) + 1)
                                   : before.text;
    SetColor(Black);
    // The block covers the cell of the old letter. The two blanks after it stand for the closing
    // bracket and the blank behind it, so the brackets stay on the screen and serve the new letter
    // as well.
    OutTextXY(screen.KeyLineViewX, 436,
              std::string(static_cast<std::size_t>(before.blanks), ' ') + "█  " + erased);
    SetColor(White);
    OutTextXY(screen.KeyLineViewX, 436,
              std::string(static_cast<std::size_t>(after.blanks), ' ') + newKey + "  " +
                  after.text);
}
// A slot outside 0 to 24 is dropped, not clamped, and a second visit to the same slot replaces its
// cross. StoreCrossValue follows the same rule, which keeps positions and currents in step.
void StoreCross(int slot, PixelPoint tip) {
    if (slot >= 0 && slot < TablePointCount) {
        framework.bench.CrossSlots[static_cast<std::size_t>(slot)] = tip;
    }
}
void StoreCrossValue(int slot) {
    if (slot >= 0 && slot < TablePointCount) {
        framework.bench.CrossValues[static_cast<std::size_t>(slot)] = framework.bench.CrossCurrent;
    }
}
void DrawCrosses() {
    if (!Now().CrossesOn) {
        return;
    }
    SetLineStyle(SolidLn, 0, ThickWidth);
    SetColor(ModeColor(White, Yellow));
    for (const PixelPoint& slot : framework.bench.CrossSlots) {
        if (slot.x != EmptySlotX) {
            CrossAt(slot, 3);
        }
    }
}
// Index 0 takes the newest set, and the set it held before moves to index n. Saving A, B and C
// leaves C at 0, A at 1 and B at 2. The fifth save fills index 4; from the sixth on n is 5 or
// more, nothing is moved, and the new set replaces the one at index 0. Currents move together with
// their crosses.
void SaveCrossSet() {
    WorkbenchState& wb = framework.bench;
    auto& sets = wb.SavedCrossSets;
    SetLineStyle(SolidLn, 0, ThickWidth);
    SetColor(ModeColor(White, Green));
    const int n = wb.SavedSetCount;
    for (std::size_t k = 0; k < TablePointCount; ++k) {
        if (n >= 1 && n <= 4) {
            sets[static_cast<std::size_t>(n)][k] = sets[0][k];
            wb.SavedCrossValues[static_cast<std::size_t>(n)][k] = wb.SavedCrossValues[0][k];
            for (int m = n; m >= 1; --m) {
                CrossAt(sets[static_cast<std::size_t>(m)][k], 3);
            }
        }
        sets[0][k] = wb.CrossSlots[k];
        wb.SavedCrossValues[0][k] = wb.CrossValues[k];
        // Empty slots are drawn too: with x = -100 and a half size of 3 or 5 the cross ends at x =
        // -95 at most, left of the screen.
        CrossAt(sets[0][k], 3);
    }
    // The count goes on past SavedSetCapacity, so readers limit it with std::min before they use
    // it as an index bound.
    ++wb.SavedSetCount;
    // The new set is drawn once more at half size 5, which makes it stand out until the diagram is
    // next cleared.
    for (const PixelPoint& slot : sets[0]) {
        CrossAt(slot, 5);
    }
}
void DrawSavedSets() {
    WorkbenchState& wb = framework.bench;
    SetLineStyle(SolidLn, 0, ThickWidth);
    SetColor(ModeColor(White, Green));
    const int count = std::min(wb.SavedSetCount, SavedSetCapacity);
    for (std::size_t k = 0; k < TablePointCount; ++k) {
        for (int n = 0; n < count; ++n) {
            CrossAt(wb.SavedCrossSets[static_cast<std::size_t>(n)][k], 3);
        }
    }
}
void DrawTorqueCurve() {
    for (int k = 1; k < TablePointCount; ++k) {
        CurveSegment(k);
    }
}
// Moves the marker without redrawing the chart. The old place comes from the previous settings, so
// this has to run before Redraw copies now to previous.
void UpdateTorqueMarker() {
    const WorkbenchScreen& screen = Screen();
    const int j = std::clamp(screen.SlotIndex(framework.bench.previous.OperatingValue), 0, 24);
    const int i = std::clamp(screen.SlotIndex(Now().OperatingValue), 0, 24);
    const ChartPoint old = screen.ChartPosition(j);

    SetLineStyle(SolidLn, 0, ThickWidth);
    // Erasing the old circle in black also cuts the lines beneath it, so the fixed lines and the
    // curve segments that meet at point j are drawn again. Points 0 and 24 have a single
    // neighbouring segment.
    ScaledCircle(ChartOriginX, ChartOriginY, old.x, old.y, ChartScaleX, ChartScaleY, 2, Black);
    CallIfSet(screen.DrawChartFixedLines);
    if (j > 0) {
        CurveSegment(j);
    }
    if (j < 24) {
        CurveSegment(j + 1);
    }
    if (screen.RedrawLastSegment) {
        CurveSegment(24);
    }
    if (Now().CrossesOn) {
        const int color = ModeColor(LightGray, Yellow);
        // The offsets give a cross of about the size CrossAt draws with half size 3: 0.012 · 265
        // is about 3.2 pixels across and 0.024 · 146 about 3.5 pixels up. It stays behind as a
        // trace of the visited point.
        ChartLine(3, {old.x + 0.012, old.y + 0.024}, {old.x - 0.012, old.y - 0.024}, color);
        ChartLine(3, {old.x - 0.012, old.y + 0.024}, {old.x + 0.012, old.y - 0.024}, color);
    }
    const ChartPoint marker = screen.ChartPosition(i);
    SetLineStyle(SolidLn, 0, ThickWidth);
    ScaledCircle(ChartOriginX, ChartOriginY, marker.x, marker.y, ChartScaleX, ChartScaleY, 2,
                 ModeColor(White, Red));
}
void FullFrameRedraw() {
    SetFillStyle(SolidFill, Black);
    // The bar ends at y = 431, above the key lines that begin at y = 436, so these survive a full
    // redraw.
    Bar(0, 0, 640, 431);
    CallIfSet(Screen().DrawFrame);
    if (Now().ViewMode == 0) {
        CallIfSet(Screen().DrawChartFrame);
        DrawTorqueCurve();
    }
}

// The order matters: the model step supplies CrossCurrent and the point step supplies P4, and both
// are stored as a cross further down. Clearing comes before all drawing in the diagram, and the
// crosses come last so that they lie on top.
void Redraw() {
    WorkbenchState& wb = framework.bench;
    const WorkbenchScreen& screen = Screen();
    const WorkbenchSettings& now = wb.now;
    const WorkbenchSettings& before = wb.previous;

    // A change of arrow width, labels or operating value alone does not need the frame; clearing
    // and redrawing the diagram is enough.
    if (now.ViewMode != before.ViewMode || now.DataSet != before.DataSet ||
        now.CrossesOn != before.CrossesOn) {
        FullFrameRedraw();
    }
    if (!now.CrossesOn && before.CrossesOn) {
        ClearCrosses();
    }
    screen.ComputeModel();
    screen.BuildPoints();
    screen.ClearDiagram();
    // Saving comes before the current point is stored, so the set holds the crosses up to the
    // previous redraw. The request is cleared here so that it acts once and is not copied into
    // previous.
    if (screen.HasSavedSets && now.SaveRequest) {
        SaveCrossSet();
        wb.now.SaveRequest = false;
    }
    // The curve depends on the parameters through the torque table, so the table is refilled
    // before the frame and the curve are drawn. On the first pass both copies hold the same
    // parameters and this step is skipped.
    if (now.Parameters != before.Parameters) {
        CallIfSet(screen.FillTorqueTable);
        screen.ComputeModel();
        screen.ClearDiagram();
        FullFrameRedraw();
    }
    if (screen.HasSavedSets) {
        DrawSavedSets();
    }
    if (now.CrossesOn) {
        StoreCross(screen.SlotIndex(now.OperatingValue), wb.PhasorPoints[4]);
        StoreCrossValue(screen.SlotIndex(now.OperatingValue));
    }
    screen.DrawDiagram();
    screen.DrawValues();
    if (now.ViewMode == 0) {
        CallIfSet(screen.DrawNormalPanel);
        UpdateTorqueMarker();
    }
    DrawCrosses();
    // Has to be the last step, because the tests above and the marker update compare with the old
    // copy.
    wb.previous = wb.now;
}

// The view keys: switching the view swaps the key-line entry and empties the crosses, whose
// pixels belong to the old view.
void SetView(int view) {
    const int before = Now().ViewMode;
    // KeyLine reads the state, so the old text has to be fetched before ViewMode changes.
    const std::string lineBefore = Screen().KeyLine(1);
    Now().ViewMode = view;
    if (before != view) {
        UpdateViewKeyText(lineBefore, Screen().KeyLine(1));
        ClearCrosses();
        if (Screen().HasSavedSets) {
            // Setting the count to zero is enough: the old contents are not read beyond the count,
            // and the next save overwrites index 0.
            framework.bench.SavedSetCount = 0;
        }
    }
}

void HandleKey(char key) {
    switch (key) {
    case 'g':
    case 'G':
        SetView(1);
        break;
    case 'n':
    case 'N':
        SetView(0);
        break;
    case '1':
        Now().ArrowWidth = 1;
        break;
    case '2':
        Now().ArrowWidth = 3;
        break;
    case '3':
        Now().ArrowWidth = 5;
        break;
    case 'k':
    case 'K':
        Now().CrossesOn = !Now().CrossesOn;
        break;
    // Handled here so that the key does not reach the screen's own handler; RunWorkbench acts on
    // it.
    case ' ':
        break;
    default:
        Screen().HandleKey(key);
        break;
    }
}

} // namespace

void WorkbenchState::reset() {
    *this = WorkbenchState{};
    for (PixelPoint& slot : CrossSlots) {
        slot = {EmptySlotX, 0};
    }
    for (CrossSet& set : SavedCrossSets) {
        for (PixelPoint& slot : set) {
            slot = {EmptySlotX, 0};
        }
    }
}

NamedTextTable WorkbenchTexts() {
    return {"workbench", Texts.Rows()};
}

WorkbenchState& Workbench() {
    return framework.bench;
}

ScreenEnd RunWorkbench(const WorkbenchScreen& screen, const WorkbenchStart& start) {
    // The state is reset on entry and not on return, which leaves the last run's state readable
    // through Workbench().
    framework.reset();
    BeginScreenTables();
    framework.screen = &screen;
    WorkbenchState& wb = framework.bench;
    wb.now.DataSet = start.dataSet;
    wb.now.OperatingValue = start.operatingValue;
    wb.now.Parameters = start.parameters;
    wb.previous = wb.now;
    wb.previous.ViewMode = 1;
    wb.previous.DataSet = -1;
    wb.previous.CrossesOn = true;
    wb.previous.ArrowWidth = 0;
    wb.previous.OperatingValue = start.previousOperatingValue;
    for (;;) {
        // The data set is loaded before the redraw, which needs its scales and table. Key lines
        // are drawn here because the redraw leaves them alone.
        if (wb.now.DataSet != wb.previous.DataSet) {
            screen.LoadDataSet();
            DrawKeyLines();
        } else if (wb.keyLinesDirty) {
            DrawKeyLines();
        }
        wb.keyLinesDirty = false;
        if (wb.now != wb.previous) {
            Redraw();
        }
        char key = ReadKey();
        HandleKey(key);
        // Takes in the waiting keys before the next redraw, so a held key does not build up a
        // queue of pictures. A space bar followed by another key in the same burst does not end
        // the screen.
        while (KeyPressed()) {
            key = ReadKey();
            HandleKey(key);
        }
        if (key == ' ') {
            return ScreenEnd::BackToMenu;
        }
    }
}

PixelPoint DiagramToPixel(Real h, Real v, Real k) {
    const int view = Now().ViewMode;
    // The large view enlarges by 1.25 and moves the origin from x = 100 to x = 140. For h = 0.4, v
    // = 1 and k = 100 the normal view gives (60, 300) and the large view (90, 275).
    const Real f = 1.0 + view / 4.0;
    // The sums are formed in 64 bits, and ClipToPixel then turns them into int coordinates.
    const std::int64_t x = 100 + 40 * view - Round64(f * k * h);
    const std::int64_t y = 400 - Round64(f * k * v);
    return {ClipToPixel(x), ClipToPixel(y)};
}

int ModeColor(int mono, int colour) {
    return Settings().MonoMode ? mono : colour;
}

void PhasorArrow(PixelPoint from, PixelPoint to, int color) {
    DrawArrow(Now().ArrowWidth, from.x, from.y, to.x, to.y, color);
}

PixelPoint Midpoint(PixelPoint a, PixelPoint b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

void ClearDiagramArea() {
    const int view = Now().ViewMode;
    SetFillStyle(SolidFill, Black);
    // The upper edges move with the view: 30 and 155 in the normal view, 20 and 135 in the large
    // one. In the normal view the strip from x = 349 starts below the chart's base line at y =
    // 146, so the chart is kept.
    Bar(0, 30 - 10 * view, 360, 425);
    Bar(349, 155 - 20 * view, 448, 425);
    if (view == 1) {
        Bar(349, 20, 640, 425);
    }
}

void DrawTitleBox(const TitleTexts& texts) {
    DrawTitleBadge(0, 0, texts.BoxText, ModeColor(DarkGray, Red), ModeColor(White, Yellow));
    const auto draw = [](int x, int y, std::string_view text) {
        if (!text.empty()) {
            OutTextXY(x, y, text);
        }
    };
    if (Now().ViewMode == 1) {
        draw(160, 0, texts.LargeLine);
        draw(160, 15, texts.LargeSubtitle);
    } else {
        draw(150, 0, texts.NormalLine1);
        draw(texts.NormalLine2X, 15, texts.NormalLine2);
        draw(150, 30, texts.NormalSubtitle);
    }
}

void ClearCrosses() {
    for (PixelPoint& slot : framework.bench.CrossSlots) {
        // Emptiness is judged by x alone, so y may keep its old value. The currents go back to
        // NaN.
        slot.x = EmptySlotX;
    }
    framework.bench.CrossValues = {};
}

void ChartLine(int width, ChartPoint from, ChartPoint to, int color) {
    ScaledLine(width, ChartOriginX, ChartOriginY, from.x, from.y, to.x, to.y, ChartScaleX,
               ChartScaleY, color);
}

void PublishWorkbenchTables(const WorkbenchTableNames& names) {
    const WorkbenchState& wb = framework.bench;
    DataTable& curve = StartCurveTable("kurve", {names.operating, names.torque});
    for (const TorquePoint& point : wb.TorqueTable) {
        AddCurveRow(curve, {point.OperatingValue * names.operatingFactor, point.Torque});
    }
    // Clamped in the same way as in UpdateTorqueMarker, so the table names the point where the
    // marker stands.
    const int marked = std::clamp(Screen().SlotIndex(wb.now.OperatingValue), 0, 24);
    const TorquePoint& point = wb.TorqueTable[static_cast<std::size_t>(marked)];
    AddCurveRow(StartCurveTable("punkt", {names.operating, names.torque}),
                {point.OperatingValue * names.operatingFactor, point.Torque});

    DataTable& locus = StartCurveTable(
        "ortskurve",
        {{Texts(Txt::LocusSet), ""}, {Texts(Txt::LocusPoint), ""}, names.re, names.im});
    const auto addSet = [&locus](int set, const CrossSet& slots, const LocusSet& values) {
        for (std::size_t k = 0; k < TablePointCount; ++k) {
            // Empty slots give no row, so the point numbers of a set may have gaps.
            if (slots[k].x != EmptySlotX) {
                AddCurveRow(locus, {Real(set), Real(k), values[k].re, values[k].im});
            }
        }
    };
    if (wb.now.CrossesOn) {
        addSet(0, wb.CrossSlots, wb.CrossValues);
    }
    if (Screen().HasSavedSets) {
        const int count = std::min(wb.SavedSetCount, SavedSetCapacity);
        for (int n = 0; n < count; ++n) {
            addSet(n + 1, wb.SavedCrossSets[static_cast<std::size_t>(n)],
                   wb.SavedCrossValues[static_cast<std::size_t>(n)]);
        }
    }
}
