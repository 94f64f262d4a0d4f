// The induction-machine screen: hooks of the workbench framework for the equivalent circuit of
// session/induction_circuit.h with the model or the real data set, and the scales, torque
// divisor and scale arrows it draws each set at. Owns the loaded data set and the
// last solution; leaves the workbench state behind for the tests to read.
#include "workbench/induction_screen.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "draw/label_room.h"
#include "draw/lines.h"
#include "draw/panel_number.h"
#include "draw/scale_series.h"
#include "draw/text_cells.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "platform/text.h"
#include "session/induction_circuit.h"
#include "session/machine_data.h"
#include "session/screen.h"
#include "session/settings.h"
#include "workbench/workbench.h"

namespace {

enum class Txt {
    TitleLarge,
    TitleLine1,
    TitleLine2,
    SubtitleLarge,
    SubtitleNormal,
    KeyLine1Normal,
    KeyLine1Large,
    KeyLine2Model,
    KeyLine2Real,
    KeyLine3,
    SlipPanel,
    CsvDataSet,
    CsvRealData,
    CsvModelData,
    CsvSlip,
    Count
};
constexpr TextTable<Txt> Texts = {
    {Txt::TitleLarge, "Zeigerdiagramm einer Asynchronmaschine",
     "Phasor diagram of an induction machine"},
    {Txt::TitleLine1, "Zeigerdiagramm", "Phasor diagram"},
    {Txt::TitleLine2, "einer Asynchronmaschine", "of an induction machine"},
    {Txt::SubtitleLarge, "           - reale Daten -", "           - real data -"},
    {Txt::SubtitleNormal, "    - reale Daten -", "    - real data -"},
    {Txt::KeyLine1Normal,
     "[+]/[-] Drehzahl ändern    [G] große Darstellung         [I] Strom    darstellen",
     "[+]/[-] change speed       [G] large view                [I] currents on/off"},
    {Txt::KeyLine1Large,
     "[+]/[-] Drehzahl ändern    [N] normale Darstellung       [I] Strom    darstellen",
     "[+]/[-] change speed       [N] normal view               [I] currents on/off"},
    {Txt::KeyLine2Model,
     "[1]-[3] Pfeildicke ändern  [R] reale Daten ausgeben      [U] Spannung darstellen",
     "[1]-[3] change arrow width [R] use real data             [U] voltages on/off"},
    {Txt::KeyLine2Real,
     "[1]-[3] Pfeildicke ändern  [M] Modelldaten ausgeben      [U] Spannung darstellen",
     "[1]-[3] change arrow width [M] use model data            [U] voltages on/off"},
    {Txt::KeyLine3,
     "[SPACE] Ende               [K] Kreuze zeichnen an/aus    [S] Beschriftung an/aus",
     "[SPACE] exit               [K] locus points on/off       [S] labels on/off"},
    {Txt::SlipPanel, "Schlupf : ", "Slip    : "},
    {Txt::CsvDataSet, "Datensatz", "Data set"},
    {Txt::CsvRealData, "reale Daten", "real data"},
    {Txt::CsvModelData, "Modelldaten", "model data"},
    {Txt::CsvSlip, "Schlupf", "Slip"},
};

// The texts that come with the data in force: the subtitle with the data's title and the data
// check's messages (%1 stands for a name or a value).
enum class DataTxt {
    RealTitled,
    ScreenModel,
    ScreenReal,
    Slip,
    TorqueCurve,
    CurrentNotFinite,
    VoltageNotFinite,
    TorqueNotFinite,
    TorqueZero,
    PanelTooWide,
    PhasorOutside,
    NoScale,
    Count
};
constexpr TextTable<DataTxt> DataTexts = {
    {DataTxt::RealTitled, "- reale Daten: ", "- real data: "},
    {DataTxt::ScreenModel, "Asynchronmaschine (Modelldaten)", "induction machine (model data)"},
    {DataTxt::ScreenReal, "Asynchronmaschine (reale Daten)", "induction machine (real data)"},
    {DataTxt::Slip, "Schlupf ", "slip "},
    {DataTxt::TorqueCurve, "Drehmomentkennlinie", "torque curve"},
    {DataTxt::CurrentNotFinite, "der Strom ist nicht endlich", "the current is not finite"},
    {DataTxt::VoltageNotFinite, "die Spannung ist nicht endlich", "the voltage is not finite"},
    {DataTxt::TorqueNotFinite, "das Drehmoment ist nicht endlich", "the torque is not finite"},
    {DataTxt::TorqueZero, "das größte Drehmoment ist null", "the largest torque is zero"},
    {DataTxt::PanelTooWide, "%1 passt nicht in die Wertetabelle",
     "%1 does not fit the value table"},
    {DataTxt::PhasorOutside, "der Zeiger %1 liegt außerhalb des Diagramms",
     "the phasor %1 lies outside the diagram"},
    {DataTxt::NoScale, "kein Maßstab passt", "no scale fits"},
};

constexpr int ModelSet = 0;
constexpr int RealSet = 1;
constexpr Real InsetX = 4.0 / 265.0; // the chart axes' 4-pixel inset
constexpr Real InsetY = 4.0 / 146.0;
constexpr Real ReferenceLine = 0.89; // height of the chart's upper reference line

// The scale arrows point up from their tails; each label's blank cell after the number lies over
// its arrow, 3 pixels into the cell.
constexpr int CurrentArrowTail = 130;
constexpr int VoltageArrowTail = 380;

struct InductionScreenState {
    std::array<InductionDisplay, 2> sets; // the model and the real data set of the data in force
    // The data's title over each set whose table its file set; empty over the built-in sets.
    std::array<std::string, 2> titles;
    InductionDisplay data; // the loaded set
    InductionSolution solution;
    std::array<Real, 2> polePairs{}; // of each set; 0 where the data does not give them
    void reset() { *this = InductionScreenState{}; }
} st;

WorkbenchSettings& Now() {
    return Workbench().now;
}

bool RealData() {
    return Now().DataSet == RealSet;
}

// The loaded set's table in a data file, and the title that stands over it.
std::string_view DataTableName() {
    return RealData() ? "induction_real" : "induction_model";
}
const std::string& Title() {
    return st.titles[static_cast<std::size_t>(RealData() ? RealSet : ModelSet)];
}

std::string KeyLine(int line) {
    switch (line) {
    case 1:
        return std::string(Texts(Now().ViewMode == 0 ? Txt::KeyLine1Normal : Txt::KeyLine1Large));
    case 2:
        return std::string(Texts(RealData() ? Txt::KeyLine2Real : Txt::KeyLine2Model));
    default:
        return std::string(Texts(Txt::KeyLine3));
    }
}

void FillTorqueTable() {
    WorkbenchState& wb = Workbench();
    for (int k = 0; k < TablePointCount; ++k) {
        const Real s = InductionTableSlip(k);
        const InductionSolution solution = SolveInductionCircuit(st.data.Circuit, s);
        wb.TorqueTable[static_cast<std::size_t>(k)] = {
            s, InductionAirGapTorque(st.data.Circuit, solution, s) / st.data.TorqueDivisor};
    }
}

void LoadDataSet() {
    WorkbenchState& wb = Workbench();
    st.data = st.sets[static_cast<std::size_t>(RealData() ? RealSet : ModelSet)];
    wb.now.OperatingValue = st.data.StartSlip;
    const char* labels[] = {"Iµ", "IFe",       "I'r",      "Is",   "Ush",
                            "Us", "R'r/s*I'r", "jX'rσI'r", "RsIs", "jXsσIs"};
    for (int k = 1; k <= 10; ++k) {
        wb.LabelTexts[static_cast<std::size_t>(k)] = labels[k - 1];
    }
    FillTorqueTable();
}

// The first cells characters of text.
std::string FirstCells(std::string_view text, int cells) {
    std::size_t k = 0;
    for (int n = 0; n < cells && k < text.size(); ++n) {
        k += std::clamp<std::size_t>(Utf8SequenceLength(static_cast<unsigned char>(text[k])), 1,
                                     text.size() - k);
    }
    return std::string(text.substr(0, k));
}

// The subtitle with the data's title over a set its file set: "- reale Daten: TITLE -" on the
// real set, "- TITLE -" on the model set, centred under the title line as the plain subtitle
// is and kept in the free band beside it: in the normal view the row y = 30 left of the torque
// chart (x < 368), in the large view the row y = 15 right of the Re axis's label (x 168..447),
// above the diagram area. A title too long for the band ends in "...".
void DrawTitledSubtitle() {
    const int view = Now().ViewMode;
    const std::string prefix(RealData() ? DataTexts(DataTxt::RealTitled) : "- ");
    const std::string suffix = " -";
    const int lineX = view == 0 ? 150 : 160;
    const int lineCells = TextCells(Texts(view == 0 ? Txt::TitleLine2 : Txt::TitleLarge));
    const int y = view == 0 ? 30 : 15;
    const int roomLeft = view == 0 ? 0 : 168;
    const int roomRight = view == 0 ? 368 : 448; // the first pixel column outside the band
    const int roomCells = (roomRight - roomLeft) / 8;
    std::string title = Title();
    const int fixedCells = TextCells(prefix) + TextCells(suffix);
    if (fixedCells + TextCells(title) > roomCells) {
        title = FirstCells(title, std::max(0, roomCells - fixedCells - 3));
        while (title.ends_with(' ')) {
            title.pop_back();
        }
        title += "...";
    }
    const std::string text = prefix + title + suffix;
    const int cells = TextCells(text);
    const int centred = lineX + 8 * ((lineCells - cells) / 2);
    const int x = std::max(roomLeft, std::min(centred, roomRight - 8 * cells));
    SetColor(ModeColor(White, Yellow));
    OutTextXY(x, y, text);
}

void DrawFrame() {
    const int view = Now().ViewMode;
    const InductionScaleArrow& current = st.data.CurrentArrow;
    const InductionScaleArrow& voltage = st.data.VoltageArrow;
    const std::size_t v = static_cast<std::size_t>(view);
    ThickArrow(current.X, CurrentArrowTail, current.X, CurrentArrowTail - current.Length[v],
               ModeColor(DarkGray, Red));
    ThickArrow(voltage.X, VoltageArrowTail, voltage.X, VoltageArrowTail - voltage.Length[v],
               ModeColor(LightGray, Blue));
    SetColor(White);
    OutTextXY(current.LabelAt[v].x, current.LabelAt[v].y, current.Label);
    OutTextXY(voltage.LabelAt[v].x, voltage.LabelAt[v].y, voltage.Label);

    TitleTexts title;
    title.BoxText = "KELVANOR 2.0";
    title.LargeLine = Texts(Txt::TitleLarge);
    title.NormalLine1 = Texts(Txt::TitleLine1);
    title.NormalLine2 = Texts(Txt::TitleLine2);
    if (RealData() && Title().empty()) {
        title.LargeSubtitle = Texts(Txt::SubtitleLarge);
        title.NormalSubtitle = Texts(Txt::SubtitleNormal);
    }
    DrawTitleBox(title);
    if (!Title().empty()) {
        DrawTitledSubtitle();
    }

    if (view == 0) {
        SetColor(ModeColor(LightGray, Red));
        OutTextXY(460, 240, "Is        =     0 A");
        OutTextXY(460, 255, "I'r       =       A");
        OutTextXY(460, 270, "Iµ        =       A");
        OutTextXY(460, 285, "IFe       =       A");
        SetColor(ModeColor(LightGray, Blue));
        OutTextXY(460, 305, "Us        =       V");
        OutTextXY(460, 320, "Ush       =       V");
        OutTextXY(460, 335, "jXsσ*Is   =       V");
        OutTextXY(460, 350, "Rs*Is     =       V");
        OutTextXY(460, 365, "jX'rσ*I'r =       V");
        OutTextXY(460, 380, "R'r/s*I'r =       V");
    }
}

void ComputeModel() {
    st.solution = SolveInductionCircuit(st.data.Circuit, Now().OperatingValue);
    Workbench().CrossCurrent = {st.solution.Is.Re, st.solution.Is.Im};
}

// The phasor turned by the diagram angle phi so that Ush points straight up: imaginary parts go
// to the left (h), real parts upwards (v).
struct TurnedPhasor {
    Real h = 0.0;
    Real v = 0.0;
};
TurnedPhasor Turned(CircuitPhasor z, Real phi) {
    return {std::cos(phi) * z.Im - std::sin(phi) * z.Re,
            std::sin(phi) * z.Im + std::cos(phi) * z.Re};
}

PixelPoint TurnedPoint(CircuitPhasor z, Real scale) {
    const TurnedPhasor t = Turned(z, st.solution.DiagramAngle);
    return DiagramToPixel(t.h, t.v, scale);
}

void BuildPoints() {
    const InductionSolution& so = st.solution;
    const InductionCircuitData& c = st.data.Circuit;
    const Real s = Now().OperatingValue;
    const Real ki = st.data.CurrentScale;
    const Real ku = st.data.VoltageScale;
    auto& p = Workbench().PhasorPoints;
    p[1] = TurnedPoint({0.0, 0.0}, ki);
    p[2] = TurnedPoint(so.Imu, ki);
    p[3] = TurnedPoint({so.Imu.Re + so.IFe.Re, so.Imu.Im + so.IFe.Im}, ki);
    p[4] = TurnedPoint(so.Is, ki);
    p[5] = TurnedPoint(so.Ush, ku);
    p[6] = TurnedPoint({so.Ush.Re + c.Rs * so.Is.Re, so.Ush.Im + c.Rs * so.Is.Im}, ku);
    p[7] = TurnedPoint({c.Us, 0.0}, ku);
    p[8] = TurnedPoint({c.Rr / s * so.Ir.Re, c.Rr / s * so.Ir.Im}, ku);
}

bool AnyDisplay() {
    const WorkbenchState& wb = Workbench();
    return wb.now.CurrentDisplayOn || wb.now.VoltageDisplayOn || wb.previous.CurrentDisplayOn ||
           wb.previous.VoltageDisplayOn;
}

// The rectangles that every redraw clears in the view: the diagram's area. Phasor tips and labels
// stay inside them, so that the next redraw leaves nothing of them behind.
std::vector<PixelBox> DiagramArea(int view) {
    std::vector<PixelBox> area = {{10, 90 - 65 * view, 69, 280},
                                  {70, 90 - 65 * view, 235, 408},
                                  {236, 140, 353, 408},
                                  {354, 155 - 20 * view, 448, 360}};
    if (view == 1) {
        // The chart's place.
        area.push_back({449, 20, ScreenWidth - 1, 390});
    }
    return area;
}

void ClearDiagram() {
    if (!AnyDisplay()) {
        return;
    }
    SetFillStyle(SolidFill, Black);
    for (const PixelBox& box : DiagramArea(Now().ViewMode)) {
        Bar(ClipToPixel(box.left), ClipToPixel(box.top), ClipToPixel(box.right),
            ClipToPixel(box.bottom));
    }
}

// Where the axes' labels "Re" and "Im" stand.
PixelPoint ReLabelAt() {
    return {Workbench().PhasorPoints[1].x + 5, 70 - 60 * Now().ViewMode};
}
PixelPoint ImLabelAt() {
    return {30 + 40 * Now().ViewMode, Workbench().PhasorPoints[1].y - 3};
}

void DrawAxes() {
    const int view = Now().ViewMode;
    const PixelPoint p1 = Workbench().PhasorPoints[1];
    ThinArrow(p1.x, p1.y, p1.x, 70 - 60 * view, LightGray);
    ThinArrow(290 + 80 * view, p1.y, 50 + 40 * view, p1.y, LightGray);
    SetColor(White);
    OutTextXY(ReLabelAt().x, ReLabelAt().y, "Re");
    OutTextXY(ImLabelAt().x, ImLabelAt().y, "Im");
}

void DrawArrows() {
    const auto& p = Workbench().PhasorPoints;
    const WorkbenchSettings& now = Now();
    const Real s = now.OperatingValue;
    const int cI = ModeColor(DarkGray, Red);
    const int cU = ModeColor(LightGray, Blue);
    if (now.CurrentDisplayOn) {
        if (!RealData()) {
            PhasorArrow(p[1], p[2], cI);
            PhasorArrow(p[2], p[3], cI);
            if (s >= 0.01) {
                PhasorArrow(p[1], p[3], cI);
                PhasorArrow(p[4], p[3], cI);
            }
            PhasorArrow(p[1], p[4], ModeColor(White, LightRed));
        } else if (s > 0.45) {
            PhasorArrow(p[1], p[4], ModeColor(DarkGray, LightRed));
        }
    }
    if (now.VoltageDisplayOn) {
        if (!RealData()) {
            // Us and Ush nearly coincide at small load: Us and its drops move a little left.
            const int d = now.ViewMode + (s < 0.01 ? 6 : 3);
            const PixelPoint p6 = {p[6].x - d, p[6].y};
            const PixelPoint p7 = {p[7].x - d, p[7].y};
            PhasorArrow(p[1], p7, cU);
            PhasorArrow(p[5], p6, cU);
            PhasorArrow(p6, p7, cU);
            if (s >= 0.01) {
                PhasorArrow(p[8], p[1], cU);
                PhasorArrow(p[5], p[8], cU);
            }
        } else {
            PhasorArrow(p[1], p[7], cU);
        }
        PhasorArrow(p[1], p[5], ModeColor(White, LightBlue));
    }
    if (RealData() && now.CurrentDisplayOn && s < 0.45) {
        PhasorArrow(p[1], p[4], ModeColor(DarkGray, LightRed));
    }
}

// The label text k written at (x, y), moved where it would leave the diagram's area or cover an
// axis label: a redraw clears only that area, and the axis labels stay readable. With the
// built-in data every label fits where its rule puts it.
PixelPoint KeptClear(int k, PixelPoint at) {
    const std::optional<PixelBox> ink =
        TextInkBox(at.x, at.y, Workbench().LabelTexts[static_cast<std::size_t>(k)]);
    if (!ink) {
        return at;
    }
    const PixelBox axes[] = {*TextInkBox(ReLabelAt().x, ReLabelAt().y, "Re"),
                             *TextInkBox(ImLabelAt().x, ImLabelAt().y, "Im")};
    const PixelMove move = MoveIntoRoom(*ink, DiagramArea(Now().ViewMode), axes);
    return {ClipToPixel(at.x + move.dx), ClipToPixel(at.y + move.dy)};
}

void Label(int k, PixelPoint at) {
    OutTextXY(at.x, at.y, Workbench().LabelTexts[static_cast<std::size_t>(k)]);
}

void DrawLabels() {
    WorkbenchState& wb = Workbench();
    const auto& p = wb.PhasorPoints;
    auto& l = wb.LabelPositions;
    const Real s = wb.now.OperatingValue;
    l[1] = {(p[1].x + p[2].x) / 2, (p[1].y + p[2].y) / 2};
    l[2] = {p[2].x, (p[1].y + p[3].y) / 2};
    l[3] = {(p[3].x + p[4].x) / 2, (p[3].y + p[4].y) / 2};
    l[4] = {(p[1].x + p[4].x) / 2, (p[1].y + p[4].y) / 2 - 15};
    l[5] = {p[1].x - 10, (p[1].y + p[5].y) / 2};
    l[6] = {(4 * p[7].x + p[1].x) / 5 - 20, (4 * p[7].y + p[1].y) / 5};
    l[7] = {(2 * p[8].x + p[1].x) / 3 - 30, (2 * p[8].y + p[1].y) / 3 - 4};
    l[8] = {(p[5].x + p[8].x) / 2, (p[5].y + p[8].y) / 2};
    l[9] = {(p[5].x + p[6].x) / 2, (p[5].y + p[6].y) / 2 - 3};
    l[10] = {(p[6].x + p[7].x) / 2, (p[6].y + p[7].y) / 2};

    const bool model = !RealData();
    // Where each label is written; the real data set writes labels 4 and 5 beside theirs.
    std::array<PixelPoint, 11> at = l;
    if (!model) {
        at[4].x += 4;
        at[5].x -= 15;
    }
    for (std::size_t k = 1; k < at.size(); ++k) {
        at[k] = KeptClear(static_cast<int>(k), at[k]);
    }
    if (wb.now.CurrentDisplayOn) {
        if (Settings().MonoMode && model) {
            SetColor(Black);
            OutTextXY(at[4].x, at[4].y, "██");
        }
        SetColor(White);
        if (model) {
            for (int k : {1, 2, 3, 4}) {
                if (k != 3 || s >= 0.01) {
                    Label(k, at[static_cast<std::size_t>(k)]);
                }
            }
        } else {
            Label(4, at[4]);
        }
    }
    if (wb.now.VoltageDisplayOn) {
        if (Settings().MonoMode && model) {
            SetColor(Black);
            OutTextXY(at[5].x, at[5].y, "███");
            if (s >= 0.01) {
                OutTextXY(at[7].x - 1, at[7].y, "████████▌");
            }
        }
        SetColor(White);
        if (model) {
            for (int k : {5, 6, 7, 8, 9, 10}) {
                if ((k != 7 && k != 8) || s >= 0.01) {
                    Label(k, at[static_cast<std::size_t>(k)]);
                }
            }
        } else {
            Label(5, at[5]);
            Label(6, at[6]);
        }
    }
}

void DrawDiagram() {
    if (AnyDisplay()) {
        DrawAxes();
    }
    DrawArrows();
    if (Now().LabelsOn) {
        DrawLabels();
    }
}

// The value table's numbers: 7:0 on the built-in data; on other data as many decimals as show
// three significant digits within the five cells after the blank that follows the "=" (a whole
// number takes the cells it needs; I'r is negated, so that it shows with a minus sign).
struct PanelRow {
    int y;
    Real value;
};
std::array<PanelRow, 10> PanelRows() {
    const InductionSolution& so = st.solution;
    return {{{240, so.IsAbs},
             {255, -so.IrAbs},
             {270, so.ImuAbs},
             {285, so.IFeAbs},
             {305, st.data.Circuit.Us},
             {320, so.UshAbs},
             {335, so.XsIsAbs},
             {350, so.RsIsAbs},
             {365, so.XrIrAbs},
             {380, so.RrIrAbs}}};
}
constexpr int PanelWidth = 7;
constexpr int PanelRoom = 5;

std::string PanelText(Real value) {
    return st.data.BuiltIn ? FormatReal(value, PanelWidth, 0)
                           : PanelNumber(value, PanelWidth, 0, PanelRoom);
}
int PanelShownDecimals(Real value) {
    return st.data.BuiltIn ? 0 : PanelDecimals(value, 0, PanelRoom);
}

// The settings and the value table (shown in the normal view) as data tables.
void PublishValues() {
    DataTable& values = StartMachineValueTable("werte", DataTableName());
    AddTextValue(values, Texts(Txt::CsvDataSet),
                 Texts(RealData() ? Txt::CsvRealData : Txt::CsvModelData));
    AddValue(values, Texts(Txt::CsvSlip), Now().OperatingValue, "", 2);
    const char* names[] = {"Is",  "I'r",     "Iµ",    "IFe",       "Us",
                           "Ush", "jXsσ*Is", "Rs*Is", "jX'rσ*I'r", "R'r/s*I'r"};
    const std::array<PanelRow, 10> rows = PanelRows();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        AddValue(values, names[k], rows[k].value, k < 4 ? "A" : "V",
                 PanelShownDecimals(rows[k].value));
    }
    AddInductionShaftRows(values, st.data.Circuit, st.solution, Now().OperatingValue,
                          st.polePairs[static_cast<std::size_t>(RealData() ? RealSet : ModelSet)]);
    PublishWorkbenchTables(
        {{Texts(Txt::CsvSlip), ""}, 1.0, {"M", ""}, {"Re(Is)", "A"}, {"Im(Is)", "A"}});
}

void DrawValues() {
    const int view = Now().ViewMode;
    if (view == 0) {
        SetColor(White);
        SetLineStyle(SolidLn, 0, NormWidth);
        Line(450, 170, 450, 430);
    }
    SetFillStyle(SolidFill, Black);
    Bar(530, 195 + 200 * view, 620, 210 + 200 * view);
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetColor(White);
    OutTextXY(460, 200 + 200 * view,
              std::string(Texts(Txt::SlipPanel)) + FormatReal(Now().OperatingValue, 6, 2));
    PublishValues();
}

void DrawNormalPanel() {
    // The bar reaches the cell after the "=", which only a six-digit number fills.
    SetFillStyle(SolidFill, Black);
    Bar(548, 230, 600, 390);
    for (const PanelRow& row : PanelRows()) {
        SetColor(row.y < 300 ? ModeColor(LightGray, Red) : ModeColor(LightGray, Blue));
        OutTextXY(540, row.y, PanelText(row.value));
    }
}

// The speed axis runs from standstill (s = 1) at the left to synchronous speed at x = 0.93.
ChartPoint ChartPosition(int k) {
    const TorquePoint& point = Workbench().TorqueTable[static_cast<std::size_t>(k)];
    return {(0.93 - InsetX) * (1.0 - point.OperatingValue) + InsetX, point.Torque + InsetY};
}

void DrawReferenceLines() {
    ChartLine(1, {InsetX, 0.89}, {0.93, 0.89}, DarkGray);
    ChartLine(1, {0.93, InsetY}, {0.93, 0.89}, DarkGray);
}

void DrawChartFrame() {
    DrawReferenceLines();
    const int axis = ModeColor(DarkGray, LightGray);
    ScaledArrow(1, ChartOriginX, ChartOriginY, InsetX, InsetY, 1.0, InsetY, ChartScaleX,
                ChartScaleY, axis);
    ScaledArrow(1, ChartOriginX, ChartOriginY, InsetX, InsetY, InsetX, 1.0, ChartScaleX,
                ChartScaleY, axis);
    const int text = ModeColor(LightGray, White);
    ScaledText(ChartOriginX, ChartOriginY, 2 * InsetX, 1.0, ChartScaleX, ChartScaleY, text, "M");
    ScaledText(ChartOriginX, ChartOriginY, 1.0 - 2 * InsetX, 4 * InsetY, ChartScaleX, ChartScaleY,
               text, "n");
}

void DrawChartFixedLines() {
    DrawReferenceLines();
    const int axis = ModeColor(DarkGray, LightGray);
    ChartLine(1, {InsetX, InsetY}, {1.0, InsetY}, axis);
    ChartLine(1, {InsetX, InsetY}, {InsetX, 1.0}, axis);
}

// The cells of before that differ from after, blanks in the others, up to the last differing
// cell that is not a blank: drawn in black over before, they leave what after shares with it.
std::string DifferingCells(std::string_view before, std::string_view after) {
    const auto cells = [](std::string_view text) {
        std::vector<std::string_view> result;
        for (std::size_t k = 0; k < text.size();) {
            const std::size_t n = std::clamp<std::size_t>(
                Utf8SequenceLength(static_cast<unsigned char>(text[k])), 1, text.size() - k);
            result.push_back(text.substr(k, n));
            k += n;
        }
        return result;
    };
    const std::vector<std::string_view> old = cells(before);
    const std::vector<std::string_view> now = cells(after);
    std::string erase;
    std::size_t kept = 0; // the length of erase up to its last differing cell
    for (std::size_t k = 0; k < old.size(); ++k) {
        if ((k < now.size() && old[k] == now[k]) || old[k] == " ") {
            erase += ' ';
        } else {
            erase += old[k];
            kept = erase.size();
        }
    }
    erase.resize(kept);
    return erase;
}

// "r"/"m" switch the data set; the key erases the differing part of key line 2 at once.
void SwitchDataSet(int set) {
    WorkbenchState& wb = Workbench();
    if (wb.now.DataSet != set) {
        const std::string before = KeyLine(2);
        wb.now.DataSet = set;
        SetColor(Black);
        OutTextXY(0, 448, DifferingCells(before, KeyLine(2)));
        ClearCrosses();
        wb.keyLinesDirty = true;
    }
}

void HandleKey(char key) {
    WorkbenchSettings& now = Now();
    Real& s = now.OperatingValue;
    switch (key) {
    case '-':
    case '+':
        s = InductionSlipAfterKey(s, key);
        break;
    case 's':
    case 'S':
        now.LabelsOn = !now.LabelsOn;
        break;
    case 'i':
    case 'I':
        now.CurrentDisplayOn = !now.CurrentDisplayOn;
        break;
    case 'u':
    case 'U':
        now.VoltageDisplayOn = !now.VoltageDisplayOn;
        break;
    case 'r':
    case 'R':
        SwitchDataSet(RealSet);
        break;
    case 'm':
    case 'M':
        SwitchDataSet(ModelSet);
        break;
    default:
        break;
    }
}

constexpr WorkbenchScreen InductionScreen{
    .HasSavedSets = false,
    .KeyLine = KeyLine,
    .KeyLineViewX = 0,
    .LoadDataSet = LoadDataSet,
    .DrawFrame = DrawFrame,
    .ComputeModel = ComputeModel,
    .BuildPoints = BuildPoints,
    .ClearDiagram = ClearDiagram,
    .DrawDiagram = DrawDiagram,
    .DrawValues = DrawValues,
    .DrawNormalPanel = DrawNormalPanel,
    .SlotIndex = InductionSlotIndex,
    .ChartPosition = ChartPosition,
    .DrawChartFrame = DrawChartFrame,
    .DrawChartFixedLines = DrawChartFixedLines,
    .RedrawLastSegment = true,
    .HandleKey = HandleKey,
};

} // namespace

NamedTextTable InductionScreenTexts() {
    return {"induction_screen", Texts.Rows()};
}

int InductionSlotIndex(Real s) {
    return s > 0.15 ? 20 - Trunc(20.0 * s) : 24 - Trunc(50.0 * s);
}

Real InductionTableSlip(int k) {
    return k <= 17 ? 1.0 - 0.05 * k + SlipOffset : 0.12 - 0.02 * (k - 18) + SlipOffset;
}

ScreenEnd InductionPhasorScreen() {
    st.reset();
    const MachineData& data = Settings().machineData();
    st.sets[ModelSet] = InductionDisplayFor(InductionCircuitOf(data.InductionModel), false);
    st.sets[RealSet] = InductionDisplayFor(InductionCircuitOf(data.InductionReal), true);
    st.polePairs = {data.InductionModel.polePairs, data.InductionReal.polePairs};
    for (const int set : {ModelSet, RealSet}) {
        if (MachineDataSetsTable(data, set == RealSet ? "induction_real" : "induction_model")) {
            st.titles[static_cast<std::size_t>(set)] = data.Title;
        }
    }
    return RunWorkbench(InductionScreen, {.dataSet = ModelSet,
                                          .operatingValue = st.sets[ModelSet].StartSlip,
                                          .previousOperatingValue = 1.0});
}

NamedTextTable InductionDataTexts() {
    return {"induction_data", DataTexts.Rows()};
}

// "-" lowers the speed (the slip grows), "+" raises it, in the grid's steps; both ends stop.
Real InductionSlipAfterKey(Real s, char key) {
    if (key == '-') {
        if (s < 1.0) {
            s += s > 0.3 ? 0.1 : s > 0.15 ? 0.05 : s > 0.12 ? 0.03 : 0.02;
        }
    } else if (key == '+') {
        if (s > 0.4) {
            s -= 0.1;
        } else if (s > 0.2) {
            s -= 0.05;
        } else if (s > 0.15) {
            s -= 0.03;
        } else if (s > 0.02) {
            s -= 0.02;
        }
    }
    return s;
}

std::vector<Real> InductionReachableSlips(Real startSlip) {
    std::vector<Real> slips{startSlip};
    for (const char key : {'+', '-'}) {
        Real s = startSlip;
        // The grid has fewer than 30 steps; the bound only guards the loop.
        for (int step = 0; step < 100; ++step) {
            const Real next = InductionSlipAfterKey(s, key);
            if (next == s) {
                break;
            }
            s = next;
            slips.push_back(s);
        }
    }
    std::sort(slips.begin(), slips.end());
    return slips;
}

namespace {

// The pixel of the model point (h, v) at the scale k in the view, the mapping of DiagramToPixel
// for a view other than the one in force.
PixelPoint PixelInView(TurnedPhasor t, Real k, int view) {
    const Real f = 1.0 + view / 4.0;
    const std::int64_t x = 100 + 40 * view - Round64(f * k * t.h);
    const std::int64_t y = 400 - Round64(f * k * t.v);
    return {ClipToPixel(x), ClipToPixel(y)};
}

enum class TipKind { Current, Voltage };

// The tips of the drawn phasors of one kind at the scale k: the current arrows' tips Iµ, the
// no-load current's (also IFe's and I'r's) and Is's; the voltage arrows' tips Us, Rs·Is (with the
// small shift left that keeps them apart from Ush on the model data), jX'rσ·I'r (from slip 0.01
// on; R'r/s·I'r ends in the origin) and Ush. The real data set draws only Is, Us and Ush.
void AddTips(std::vector<InductionTip>& tips, const InductionDisplay& d,
             const InductionSolution& so, Real s, int view, TipKind kind, Real k) {
    const Real phi = so.DiagramAngle;
    const auto at = [&](CircuitPhasor z, int shift) {
        PixelPoint p = PixelInView(Turned(z, phi), k, view);
        p.x -= shift;
        return p;
    };
    if (kind == TipKind::Current) {
        if (!d.RealData) {
            tips.push_back({at(so.Imu, 0), "Iµ"});
            tips.push_back({at({so.Imu.Re + so.IFe.Re, so.Imu.Im + so.IFe.Im}, 0), "IFe"});
        }
        tips.push_back({at(so.Is, 0), "Is"});
        return;
    }
    const InductionCircuitData& c = d.Circuit;
    if (d.RealData) {
        tips.push_back({at({c.Us, 0.0}, 0), "Us"});
    } else {
        const int shift = view + (s < 0.01 ? 6 : 3);
        tips.push_back({at({c.Us, 0.0}, shift), "Us"});
        tips.push_back(
            {at({so.Ush.Re + c.Rs * so.Is.Re, so.Ush.Im + c.Rs * so.Is.Im}, shift), "Rs*Is"});
        if (s >= 0.01) {
            tips.push_back({at({c.Rr / s * so.Ir.Re, c.Rr / s * so.Ir.Im}, 0), "jX'rσ*I'r"});
        }
    }
    tips.push_back({at(so.Ush, 0), "Ush"});
}

struct SlipSolution {
    Real s = 0.0;
    InductionSolution so;
};

std::vector<SlipSolution> SolveReachable(const InductionDisplay& d) {
    std::vector<SlipSolution> out;
    for (const Real s : InductionReachableSlips(d.StartSlip)) {
        out.push_back({s, SolveInductionCircuit(d.Circuit, s)});
    }
    return out;
}

// Whether every tip of the kind stays in its area at the scale k, at every slip and in both
// views.
bool TipsFit(const InductionDisplay& d, const std::vector<SlipSolution>& slips, TipKind kind,
             Real k) {
    std::vector<InductionTip> tips;
    for (const SlipSolution& at : slips) {
        for (int view = 0; view <= 1; ++view) {
            tips.clear();
            AddTips(tips, d, at.so, at.s, view, kind, k);
            for (const InductionTip& tip : tips) {
                if (!InductionTipInArea(tip.At, view)) {
                    return false;
                }
            }
        }
    }
    return true;
}

// The largest phasor length of the kind over the slips, in A or V.
Real LargestPhasor(const InductionDisplay& d, const std::vector<SlipSolution>& slips,
                   TipKind kind) {
    Real largest = 0.0;
    const auto take = [&largest](Real re, Real im) {
        largest = std::max(largest, std::hypot(re, im));
    };
    const InductionCircuitData& c = d.Circuit;
    for (const SlipSolution& at : slips) {
        const InductionSolution& so = at.so;
        if (kind == TipKind::Current) {
            take(so.Is.Re, so.Is.Im);
            take(so.Imu.Re + so.IFe.Re, so.Imu.Im + so.IFe.Im);
            take(so.Imu.Re, so.Imu.Im);
        } else {
            take(c.Us, 0.0);
            take(so.Ush.Re, so.Ush.Im);
            take(so.Ush.Re + c.Rs * so.Is.Re, so.Ush.Im + c.Rs * so.Is.Im);
            take(c.Rr / at.s * so.Ir.Re, c.Rr / at.s * so.Ir.Im);
        }
    }
    return largest;
}

// The largest of the built-in scale and the 1-2-5 series at which every tip of the kind fits;
// the built-in scale when none does (the data check refuses such data).
Real PickScale(const InductionDisplay& d, const std::vector<SlipSolution>& slips, TipKind kind,
               Real builtIn) {
    const Real largest = LargestPhasor(d, slips, kind);
    if (!(largest > 0.0) || !std::isfinite(largest)) {
        return builtIn;
    }
    const Real best = TipsFit(d, slips, kind, builtIn) ? builtIn : 0.0;
    // No tip lies farther than 430 pixels from the origin in the normal view's area: the search
    // starts there and walks down the series.
    Real k = SeriesValueAtLeast(430.0 / largest);
    for (int step = 0; step < 64 && k > best && k > 0.0; ++step) {
        if (TipsFit(d, slips, kind, k)) {
            return k;
        }
        k = SeriesValueAtMost(k * 0.999);
    }
    return best > 0.0 ? best : builtIn;
}

// The highest point of the torque table at the divisor lies below the reference line.
bool CurveFits(Real largestTorque, Real divisor) {
    return largestTorque / divisor + InsetY < ReferenceLine;
}

// The smallest of the built-in divisor and the 1-2-5 series that keeps the curve below the
// reference line.
Real PickDivisor(Real largestTorque, Real builtIn) {
    if (!(largestTorque > 0.0) || !std::isfinite(largestTorque)) {
        return builtIn;
    }
    Real divisor = SeriesValueAtLeast(largestTorque / (ReferenceLine - InsetY));
    for (int step = 0; step < 4 && !CurveFits(largestTorque, divisor); ++step) {
        divisor = SeriesValueAtLeast(divisor * 1.001);
    }
    return CurveFits(largestTorque, builtIn) ? std::min(builtIn, divisor) : divisor;
}

Real LargestTableTorque(const InductionCircuitData& c) {
    Real largest = 0.0;
    for (int k = 0; k < TablePointCount; ++k) {
        const Real s = InductionTableSlip(k);
        const Real m = InductionAirGapTorque(c, SolveInductionCircuit(c, s), s);
        largest = std::isfinite(m) ? std::max(largest, m) : m;
        if (!std::isfinite(largest)) {
            break;
        }
    }
    return largest;
}

// The quantity with the SI prefix that keeps its number between 1 and 999 ("500 mA", "2 kV"),
// and how many cells the number takes.
std::string QuantityText(Real quantity, std::string_view unit, int* numberCells) {
    static constexpr std::string_view prefixes[] = {"p", "n", "µ", "m", "", "k", "M", "G", "T"};
    int prefix = 4;
    Real number = quantity;
    while (number >= 999.5 && prefix < 8) {
        number /= 1000.0;
        ++prefix;
    }
    while (number < 0.9995 && number > 0.0 && prefix > 0) {
        number *= 1000.0;
        --prefix;
    }
    const std::string digits = FormatReal(number, 0, 0);
    *numberCells = TextCells(digits);
    return digits + " " + std::string(prefixes[prefix]) + std::string(unit);
}

// Which of the two keeps the built-in place when the label's number is longer or shorter than
// the built-in one: the current's label starts at x = 241 (left of it the diagram area begins,
// which every redraw clears) and its arrow moves; the voltage's arrow stays at x = 35 and its
// label moves (it starts at x = 8 at the longest).
enum class ArrowPlace { KeepLabel, KeepArrow };

// The scale arrow of a scale other than the built-in set's: the round quantity whose length at
// the scale is at most the built-in arrow's, drawn at exactly that length; its label keeps the
// built-in label's height beside the arrow's middle.
InductionScaleArrow ArrowFor(Real scale, const InductionScaleArrow& builtIn, ArrowPlace place,
                             std::string_view unit) {
    InductionScaleArrow arrow;
    const Real quantity = SeriesValueAtMost(builtIn.Length[0] / scale);
    int numberCells = 0;
    arrow.Label = QuantityText(quantity, unit, &numberCells);
    const int labelX =
        place == ArrowPlace::KeepLabel ? builtIn.LabelAt[0].x : builtIn.X - 3 - 8 * numberCells;
    arrow.X = labelX + 8 * numberCells + 3;
    for (std::size_t view = 0; view < 2; ++view) {
        const Real f = 1.0 + static_cast<Real>(view) / 4.0;
        const int length = quantity > 0.0 ? Round(quantity * scale * f) : 0;
        arrow.Length[view] = length;
        arrow.LabelAt[view] = {labelX,
                               builtIn.LabelAt[view].y + (builtIn.Length[view] - length) / 2};
    }
    return arrow;
}

// How the screen draws the built-in circuit of the model and of the real machine: the start slip,
// the phasor diagram's pixels per A and per V (normal view), the torque per unit height of the
// chart and the scale arrows' labels.
struct BuiltInLook {
    Real startSlip = 0.0;
    Real currentScale = 0.0;
    Real voltageScale = 0.0;
    Real torqueDivisor = 0.0;
    std::string_view currentLabel;
    std::string_view voltageLabel;
};
constexpr std::array<BuiltInLook, 2> BuiltInLooks = {{
    {0.100001, 2.0, 0.3, 145.5, "50 A", "250 V"}, // the model machine (Us 1000 V, 60 Hz)
    {0.10001, 4.0, 0.78, 54.5, "15 A", "100 V"},  // the real machine (Us 380 V, 50 Hz)
}};
const BuiltInLook& BuiltInLookOf(bool realData) {
    return BuiltInLooks[static_cast<std::size_t>(realData ? RealSet : ModelSet)];
}

InductionCircuitData BuiltInCircuit(bool realData) {
    const MachineData& builtIn = BuiltInMachineData();
    return InductionCircuitOf(realData ? builtIn.InductionReal : builtIn.InductionModel);
}

InductionDisplay BuiltInDisplay(bool realData) {
    const BuiltInLook& look = BuiltInLookOf(realData);
    InductionDisplay d;
    d.Circuit = BuiltInCircuit(realData);
    d.StartSlip = look.startSlip;
    d.CurrentScale = look.currentScale;
    d.VoltageScale = look.voltageScale;
    d.TorqueDivisor = look.torqueDivisor;
    d.CurrentArrow = {std::string(look.currentLabel), 260, {50, 63}, {{{241, 110}, {241, 100}}}};
    d.VoltageArrow = {std::string(look.voltageLabel), 35, {75, 100}, {{{8, 347}, {8, 332}}}};
    d.RealData = realData;
    d.BuiltIn = true;
    return d;
}

} // namespace

InductionDisplay InductionDisplayFor(const InductionCircuitData& circuit, bool realData) {
    const InductionDisplay builtIn = BuiltInDisplay(realData);
    if (circuit == builtIn.Circuit) {
        return builtIn;
    }
    InductionDisplay d = builtIn;
    d.BuiltIn = false;
    d.Circuit = circuit;
    const std::vector<SlipSolution> slips = SolveReachable(d);
    d.CurrentScale = PickScale(d, slips, TipKind::Current, builtIn.CurrentScale);
    d.VoltageScale = PickScale(d, slips, TipKind::Voltage, builtIn.VoltageScale);
    d.TorqueDivisor = PickDivisor(LargestTableTorque(circuit), builtIn.TorqueDivisor);
    d.CurrentArrow = ArrowFor(d.CurrentScale, builtIn.CurrentArrow, ArrowPlace::KeepLabel, "A");
    d.VoltageArrow = ArrowFor(d.VoltageScale, builtIn.VoltageArrow, ArrowPlace::KeepArrow, "V");
    return d;
}

std::vector<InductionTip> InductionTips(const InductionDisplay& display, Real s, int view) {
    const InductionSolution so = SolveInductionCircuit(display.Circuit, s);
    std::vector<InductionTip> tips;
    AddTips(tips, display, so, s, view, TipKind::Current, display.CurrentScale);
    AddTips(tips, display, so, s, view, TipKind::Voltage, display.VoltageScale);
    return tips;
}

bool InductionTipInArea(PixelPoint p, int view) {
    const PixelBox tip{p.x, p.y, p.x, p.y};
    return InsideRoom(tip, DiagramArea(view));
}

namespace {

std::string Fill1(std::string_view pattern, std::string_view value) {
    std::string text(pattern);
    const std::size_t at = text.find("%1");
    if (at != std::string::npos) {
        text.replace(at, 2, value);
    }
    return text;
}

bool AllFinite(std::initializer_list<Real> values) {
    return std::all_of(values.begin(), values.end(), [](Real v) { return std::isfinite(v); });
}

// One data set over every slip its keys reach, its torque table and its scales.
bool CheckDataSet(const InductionCircuitData& circuit, bool realData, std::string* problem) {
    const std::string_view screen =
        DataTexts(realData ? DataTxt::ScreenReal : DataTxt::ScreenModel);
    const auto slipText = [](Real s) {
        return std::string(DataTexts(DataTxt::Slip)) + FormatReal(s, 0, 2);
    };
    const auto fail = [&](std::string_view point, std::string_view what) {
        *problem = MachineDataProblem(screen, point, what);
        return false;
    };
    for (const Real s : InductionReachableSlips(BuiltInLookOf(realData).startSlip)) {
        const InductionSolution so = SolveInductionCircuit(circuit, s);
        if (!AllFinite({so.Is.Re, so.Is.Im, so.IsAbs, so.Imu.Re, so.Imu.Im, so.ImuAbs, so.IFe.Re,
                        so.IFe.Im, so.IFeAbs, so.Ir.Re, so.Ir.Im, so.IrAbs})) {
            return fail(slipText(s), DataTexts(DataTxt::CurrentNotFinite));
        }
        const Real rrRe = circuit.Rr / s * so.Ir.Re;
        const Real rrIm = circuit.Rr / s * so.Ir.Im;
        if (!AllFinite({so.Ush.Re, so.Ush.Im, so.UshAbs, so.DiagramAngle, so.XsIsAbs, so.RsIsAbs,
                        so.XrIrAbs, so.RrIrAbs, rrRe, rrIm, circuit.Rs * so.Is.Re,
                        circuit.Rs * so.Is.Im})) {
            return fail(slipText(s), DataTexts(DataTxt::VoltageNotFinite));
        }
        // The value table shows each number in 7 cells.
        const struct {
            const char* name;
            Real value;
            const char* unit;
        } panel[] = {
            {"Is", so.IsAbs, "A"},          {"I'r", -so.IrAbs, "A"},
            {"Iµ", so.ImuAbs, "A"},         {"IFe", so.IFeAbs, "A"},
            {"Us", circuit.Us, "V"},        {"Ush", so.UshAbs, "V"},
            {"jXsσ*Is", so.XsIsAbs, "V"},   {"Rs*Is", so.RsIsAbs, "V"},
            {"jX'rσ*I'r", so.XrIrAbs, "V"}, {"R'r/s*I'r", so.RrIrAbs, "V"},
        };
        for (const auto& row : panel) {
            const std::string shown = FormatReal(row.value, 7, 0);
            if (shown.size() > 7) {
                return fail(slipText(s), Fill1(DataTexts(DataTxt::PanelTooWide),
                                               std::string(row.name) + " = " +
                                                   FormatReal(row.value, 0, 0) + " " + row.unit));
            }
        }
    }
    Real largest = 0.0;
    for (int k = 0; k < TablePointCount; ++k) {
        const Real s = InductionTableSlip(k);
        const Real m = InductionAirGapTorque(circuit, SolveInductionCircuit(circuit, s), s);
        if (!std::isfinite(m)) {
            return fail(slipText(s), DataTexts(DataTxt::TorqueNotFinite));
        }
        largest = std::max(largest, m);
    }
    if (!(largest > 0.0)) {
        return fail(DataTexts(DataTxt::TorqueCurve), DataTexts(DataTxt::TorqueZero));
    }

    // The phasor scales are always positive and finite (the built-in one or a series value);
    // the tips below show whether they fit.
    const InductionDisplay d = InductionDisplayFor(circuit, realData);
    if (!CurveFits(largest, d.TorqueDivisor)) {
        return fail(DataTexts(DataTxt::TorqueCurve), DataTexts(DataTxt::NoScale));
    }
    for (const Real s : InductionReachableSlips(d.StartSlip)) {
        for (int view = 0; view <= 1; ++view) {
            for (const InductionTip& tip : InductionTips(d, s, view)) {
                if (!InductionTipInArea(tip.At, view)) {
                    return fail(slipText(s), Fill1(DataTexts(DataTxt::PhasorOutside), tip.Name));
                }
            }
        }
    }
    return true;
}

} // namespace

bool CheckInductionScreenData(const MachineData& data, std::string* problem) {
    return CheckDataSet(InductionCircuitOf(data.InductionModel), false, problem) &&
           CheckDataSet(InductionCircuitOf(data.InductionReal), true, problem);
}
