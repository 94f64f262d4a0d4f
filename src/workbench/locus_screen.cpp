// The locus screens' shared implementation: the workbench hooks that the doubly-fed and the
// salient-pole screens have in common (title, key line 1, data-set step, torque table and chart,
// phasor points, value panel, keys), reading the running screen's LocusScreen, and the range
// walk of their data checks. Owns the running screen and its table's largest torque.
#include "workbench/locus_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "draw/lines.h"
#include "draw/panel_number.h"
#include "draw/scale_series.h"
#include "draw/text_cells.h"
#include "platform/graph.h"
#include "platform/text.h"
#include "session/induction_circuit.h"
#include "session/machine_data.h"
#include "session/screen.h"
#include "session/settings.h"

namespace {

enum class Txt { TitleLine1, KeyLine1Normal, KeyLine1Large, Count };
constexpr TextTable<Txt> Texts = {
    {Txt::TitleLine1, "Zeigerdiagramm einer", "Phasor diagram of a"},
    // %1: the screen's [+]/[-] entry.
    {Txt::KeyLine1Normal, "[+]/[-] %1[1]-[3] Pfeildicke ändern      [G] Große Darstellung",
     "[+]/[-] %1[1]-[3] change arrow width     [G] large view"},
    {Txt::KeyLine1Large, "[+]/[-] %1[1]-[3] Pfeildicke ändern      [N] Normale Darstellung",
     "[+]/[-] %1[1]-[3] change arrow width     [N] normal view"},
};

enum class CheckTxt { CurrentNotFinite, TorqueNotFinite, CurveOffChart, NoScale, Count };
constexpr TextTable<CheckTxt> CheckTexts = {
    {CheckTxt::CurrentNotFinite, "der Strom ist nicht endlich", "the current is not finite"},
    {CheckTxt::TorqueNotFinite, "das Moment ist nicht endlich", "the torque is not finite"},
    {CheckTxt::CurveOffChart, "die Kennlinie verlässt ihr Diagramm",
     "the characteristic leaves its chart"},
    {CheckTxt::NoScale, "die Zeiger passen bei keinem Maßstab in das Diagramm",
     "no scale fits the phasors into the diagram"},
};

constexpr Real InsetX = 4.0 / 265.0; // the chart's inner frame, 4 pixels inside
constexpr Real InsetY = 4.0 / 146.0;

struct LocusState {
    LocusScreen screen;
    Real largestTorque = 0.0; // of the table in force
    void reset() { *this = LocusState{}; }
} st;

WorkbenchSettings& Now() {
    return Workbench().now;
}

// The tip as the view draws it at one model unit per unit current: shrunk in the large view.
ModelPoint Shrunk(ModelPoint tip, int view, Real largeViewShrink) {
    return view == 1 ? ModelPoint{tip.h * largeViewShrink, tip.v * largeViewShrink} : tip;
}

std::string KeyLine(int line) {
    if (line == 1) {
        return FillPlaces(Texts(Now().ViewMode == 0 ? Txt::KeyLine1Normal : Txt::KeyLine1Large),
                          {std::string(st.screen.operatingKeys)});
    }
    return st.screen.keyLine(line);
}

void FillTorqueTable() {
    WorkbenchState& wb = Workbench();
    for (int k = 0; k < TablePointCount; ++k) {
        wb.TorqueTable[static_cast<std::size_t>(k)] = st.screen.table.point(k);
    }
    st.largestTorque = st.screen.table.largest();
}

void LoadDataSet() {
    WorkbenchState& wb = Workbench();
    wb.now.OperatingValue = SlipOffset;
    for (std::size_t k = 1; k <= st.screen.labels.size(); ++k) {
        wb.LabelTexts[k] = st.screen.labels[k - 1];
    }
    FillTorqueTable();
}

void DrawFrame() {
    TitleTexts title;
    title.BoxText = "KELVANOR 2.1";
    title.LargeLine = st.screen.titleLarge;
    title.NormalLine1 = Texts(Txt::TitleLine1);
    title.NormalLine2 = st.screen.titleLine2;
    title.NormalLine2X = 110;
    DrawTitleBox(title);
}

void ComputeModel() {
    st.screen.computeModel();
}

void BuildPoints() {
    const Real q = st.screen.scale;
    auto& p = Workbench().PhasorPoints;
    p[1] = DiagramToPixel(0.0, PhasorOriginV, PhasorPointScale);
    const LocusTips tips = st.screen.tips();
    for (std::size_t k = 0; k < tips.size(); ++k) {
        const ModelPoint tip = Shrunk(tips[k], Now().ViewMode, st.screen.largeViewShrink);
        p[k + 2] = DiagramToPixel(tip.h * q, tip.v * q + PhasorOriginV, PhasorPointScale);
    }
}

void DrawDiagram() {
    st.screen.drawDiagram();
}

void DrawValues() {
    st.screen.drawValues();
}

void DrawNormalPanel() {
    SetFillStyle(SolidFill, Black);
    Bar(550, 265, 600, 420);
}

int SlotIndex(Real operatingValue) {
    return st.screen.table.slot(operatingValue);
}

ChartPoint ChartPosition(int k) {
    const LocusChart& chart = st.screen.chart;
    const TorquePoint& point = Workbench().TorqueTable[static_cast<std::size_t>(k)];
    return {std::clamp(point.OperatingValue / chart.xDivisor + chart.xZero, 0.02, 0.93),
            chart.y(point.Torque, st.largestTorque)};
}

void DrawChartFrame() {
    const LocusChart& chart = st.screen.chart;
    const int axis = ModeColor(DarkGray, LightGray);
    ScaledArrow(1, ChartOriginX, ChartOriginY, 0.0, 0.44, 1.0, 0.44, ChartScaleX, ChartScaleY,
                axis);
    ScaledArrow(1, ChartOriginX, ChartOriginY, chart.axisX, 0.0, chart.axisX, 1.0, ChartScaleX,
                ChartScaleY, axis);
    const int text = ModeColor(LightGray, White);
    ScaledText(ChartOriginX, ChartOriginY, chart.labelX, 1.0, ChartScaleX, ChartScaleY, text, "M");
    ScaledText(ChartOriginX, ChartOriginY, 0.95, 0.52, ChartScaleX, ChartScaleY, text,
               chart.letter);
}

// The axes drawn once in dark grey and once in their own colour, and the inner frame: its upper
// and right edges dark grey, its lower and left edges in the axes' colour.
void DrawChartFixedLines() {
    const Real axisX = st.screen.chart.axisX;
    const int axis = ModeColor(DarkGray, LightGray);
    for (int color : {static_cast<int>(DarkGray), axis}) {
        ChartLine(1, {0.0, 0.44}, {1.0, 0.44}, color);
        ChartLine(1, {axisX, 0.0}, {axisX, 1.0}, color);
    }
    ChartLine(1, {InsetX, 0.89}, {0.93, 0.89}, DarkGray);
    ChartLine(1, {0.93, InsetY}, {0.93, 0.89}, DarkGray);
    ChartLine(1, {InsetX, InsetY}, {0.93, InsetY}, axis);
    ChartLine(1, {InsetX, InsetY}, {InsetX, 0.89}, axis);
}

void HandleKey(char key) {
    WorkbenchSettings& now = Now();
    switch (key) {
    case '+':
        st.screen.ladder.Raise(now.OperatingValue);
        break;
    case '-':
        st.screen.ladder.Lower(now.OperatingValue);
        break;
    case 'b':
    case 'B':
        now.LabelsOn = !now.LabelsOn;
        break;
    case 's':
    case 'S':
        now.SaveRequest = true;
        break;
    default:
        st.screen.handleKey(key);
        break;
    }
}

constexpr WorkbenchScreen LocusWorkbenchScreen{
    .HasSavedSets = true,
    .KeyLine = KeyLine,
    .KeyLineViewX = 215,
    .BlockOutLargeViewEntry = true,
    .LoadDataSet = LoadDataSet,
    .FillTorqueTable = FillTorqueTable,
    .DrawFrame = DrawFrame,
    .ComputeModel = ComputeModel,
    .BuildPoints = BuildPoints,
    .ClearDiagram = ClearDiagramArea,
    .DrawDiagram = DrawDiagram,
    .DrawValues = DrawValues,
    .DrawNormalPanel = DrawNormalPanel,
    .SlotIndex = SlotIndex,
    .ChartPosition = ChartPosition,
    .DrawChartFrame = DrawChartFrame,
    .DrawChartFixedLines = DrawChartFixedLines,
    .HandleKey = HandleKey,
};

struct PhasorPixel {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

// The pixel of the model point (h to the left, v upwards from (100, 400)) in the view (0 normal,
// 1 large), as the framework's DiagramToPixel maps it at PhasorPointScale, before clipping.
PhasorPixel PhasorPixelOf(int view, Real h, Real v) {
    const Real f = 1.0 + view / 4.0;
    return {100 + 40 * view - Round64(f * PhasorPointScale * h),
            400 - Round64(f * PhasorPointScale * v)};
}

// Whether a phasor tip lies in the diagram's area. Normal view: from below the title lines
// (y >= 30) down to the cleared area's foot (y <= 425), left of the torque chart (x <= 370)
// and, below the chart (y >= 155), up to the value panel's separator (x <= 448). Large view
// (no chart): from below the title box (y >= 13), left of the value panel (x <= 448).
bool InPhasorArea(int view, PhasorPixel p) {
    if (p.x < 0 || p.y > 425) {
        return false;
    }
    if (view == 1) {
        return p.x <= 448 && p.y >= 13;
    }
    return p.y >= 30 && (p.x <= 370 || (p.x <= 448 && p.y >= 155));
}

// The index of the first operating point with a tip outside the diagram in either view at the
// scale, or -1.
std::ptrdiff_t FirstOutside(const LocusRange& range, Real scale) {
    for (std::size_t i = 0; i < range.points.size(); ++i) {
        for (int view = 0; view <= 1; ++view) {
            for (const ModelPoint& unshrunk : range.points[i].tips) {
                const ModelPoint tip = Shrunk(unshrunk, view, range.largeViewShrink);
                const PhasorPixel pixel =
                    PhasorPixelOf(view, tip.h * scale, tip.v * scale + PhasorOriginV);
                if (!InPhasorArea(view, pixel)) {
                    return static_cast<std::ptrdiff_t>(i);
                }
            }
        }
    }
    return -1;
}

bool AllFinite(const LocusRange& range) {
    return std::all_of(range.points.begin(), range.points.end(),
                       [](const LocusRangePoint& point) { return point.finite; });
}

// builtIn where every tip fits at it, else the largest smaller scale whose pixels per unit of
// current in the normal view are a series value and fit; 0 when none does.
Real FittingCurrentScale(const LocusRange& range, Real builtIn) {
    const auto fits = [&range](Real scale) { return FirstOutside(range, scale) < 0; };
    if (fits(builtIn)) {
        return builtIn;
    }
    const Real builtInPixels = PhasorPointScale * builtIn;
    Real pixels = SeriesValueAtMost(builtInPixels);
    // From a series value the next smaller one: the series steps by 2 or 2.5.
    if (pixels >= builtInPixels) {
        pixels = SeriesValueAtMost(pixels / 1.5);
    }
    while (pixels > 0.0 && pixels >= builtInPixels * 1e-6) {
        const Real scale = pixels / PhasorPointScale;
        if (fits(scale)) {
            return scale;
        }
        pixels = SeriesValueAtMost(pixels / 1.5);
    }
    return 0.0;
}

bool Refuse(const LocusCheck& check, std::string_view point, std::string_view what) {
    *check.problem = MachineDataProblem(check.screen, point, what);
    return false;
}

} // namespace

std::string FillPlaces(std::string_view pattern, std::initializer_list<std::string> args) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
            pattern[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < args.size()) {
                out += *(args.begin() + n);
            }
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

Real LocusLargestTorque() {
    return st.largestTorque;
}

ScreenEnd RunLocusScreen(const LocusScreen& screen, const WorkbenchStart& start) {
    st.reset();
    st.screen = screen;
    return RunWorkbench(LocusWorkbenchScreen, start);
}

void PlaceLocusLabels() {
    WorkbenchState& wb = Workbench();
    const auto& p = wb.PhasorPoints;
    auto& l = wb.LabelPositions;
    l[1] = Midpoint(p[1], p[2]);
    l[2] = Midpoint(p[2], p[3]);
    l[3] = Midpoint(p[3], p[4]);
    l[4] = Midpoint(p[1], p[4]);
    if (Settings().MonoMode) {
        SetColor(Black);
        OutTextXY(l[4].x, l[4].y, "██");
    }
    SetColor(White);
}

void DrawLocusLabel(int k) {
    const WorkbenchState& wb = Workbench();
    const PixelPoint at = wb.LabelPositions[static_cast<std::size_t>(k)];
    OutTextXY(at.x, at.y, wb.LabelTexts[static_cast<std::size_t>(k)]);
}

DataTable& DrawLocusPanel(std::span<const LocusPanelRow> rows, std::string_view screenName,
                          bool builtIn) {
    const int view = Now().ViewMode;
    const int dy = 150 * view;
    if (view == 0) {
        SetColor(White);
        SetLineStyle(SolidLn, 0, NormWidth);
        Line(450, 150, 450, 430);
    }
    // A label longer than the German one (the English "Pull-out torque =") takes cells of the
    // number's leading blanks: a row ends in column 21 at the latest, inside the screen. On other
    // data than the built-in data a number from the data shows three significant digits within
    // its field after one blank (a small torque reads 0.0043, not 0.00).
    constexpr int RowCells = 22;
    const auto width = [](const LocusPanelRow& row) {
        return std::min(row.width, RowCells - TextCells(row.label));
    };
    const auto room = [&](const LocusPanelRow& row) { return width(row) - 1; };
    const auto fixed = [&](const LocusPanelRow& row) { return builtIn || !row.dataDigits; };
    for (const LocusPanelRow& row : rows) {
        SetFillStyle(SolidFill, Black);
        Bar(row.barX, row.barTop + dy, 638, row.barBottom + dy);
        SetTextStyle(DefaultFont, HorizDir, 1);
        SetColor(White);
        const std::string number = fixed(row) ? FormatReal(row.value, width(row), 2)
                                              : PanelNumber(row.value, width(row), 2, room(row));
        OutTextXY(460, row.y + dy, std::string(row.label) + number);
    }
    DataTable& values = StartMachineValueTable("werte", screenName);
    for (const LocusPanelRow& row : rows) {
        AddValue(values, row.name, row.value, row.unit,
                 fixed(row) ? 2 : PanelDecimals(row.value, 2, room(row)));
    }
    return values;
}

Real LocusCurrentScale(const LocusRange& range, Real builtIn) {
    return AllFinite(range) ? FittingCurrentScale(range, builtIn) : 0.0;
}

bool CheckLocusCurve(const LocusCheck& check, std::string_view point,
                     const std::array<Real, TablePointCount>& torques, Real largest,
                     Real (*chartY)(Real torque, Real largest)) {
    if (!std::all_of(torques.begin(), torques.end(), [](Real m) { return std::isfinite(m); })) {
        return Refuse(check, point, CheckTexts(CheckTxt::TorqueNotFinite));
    }
    if (!(largest > 0.0)) {
        return Refuse(check, point, check.torqueNotPositive);
    }
    for (const Real torque : torques) {
        const Real y = chartY(torque, largest);
        if (!(y >= 0.0 && y <= 1.0)) {
            return Refuse(check, point, CheckTexts(CheckTxt::CurveOffChart));
        }
    }
    return true;
}

bool CheckLocusRange(const LocusCheck& check, const LocusRange& range, Real builtIn,
                     const std::function<std::string(std::size_t)>& pointText) {
    for (std::size_t i = 0; i < range.points.size(); ++i) {
        if (!range.points[i].finite) {
            return Refuse(check, pointText(i), CheckTexts(CheckTxt::CurrentNotFinite));
        }
    }
    if (FittingCurrentScale(range, builtIn) > 0.0) {
        return true;
    }
    // The operating point that leaves the diagram even at the smallest scale tried.
    const std::ptrdiff_t outside = FirstOutside(range, builtIn * 1e-6);
    return Refuse(check, pointText(static_cast<std::size_t>(std::max<std::ptrdiff_t>(outside, 0))),
                  CheckTexts(CheckTxt::NoScale));
}

NamedTextTable LocusTexts() {
    return {"locus_screen", Texts.Rows()};
}

NamedTextTable LocusCheckTexts() {
    return {"locus_check", CheckTexts.Rows()};
}
