// The induction-machine screen: hooks of the workbench framework for the equivalent circuit of
// induction_circuit.h with the model or the real data set. Owns the loaded data set and the
// last solution; leaves the workbench state behind for the tests to read.
#include "workbench/induction_screen.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "draw/lines.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "platform/text.h"
#include "session/screen.h"
#include "workbench/induction_circuit.h"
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
     "[+]/[-] change speed       [G] large view                [I] show current"},
    {Txt::KeyLine1Large,
     "[+]/[-] Drehzahl ändern    [N] normale Darstellung       [I] Strom    darstellen",
     "[+]/[-] change speed       [N] normal view               [I] show current"},
    {Txt::KeyLine2Model,
     "[1]-[3] Pfeildicke ändern  [R] reale Daten ausgeben      [U] Spannung darstellen",
     "[1]-[3] change arrow width [R] use real data             [U] show voltage"},
    {Txt::KeyLine2Real,
     "[1]-[3] Pfeildicke ändern  [M] Modelldaten ausgeben      [U] Spannung darstellen",
     "[1]-[3] change arrow width [M] use model data            [U] show voltage"},
    {Txt::KeyLine3,
     "[SPACE] Ende               [K] Kreuze zeichnen an/aus    [S] Beschriftung an/aus",
     "[SPACE] exit               [K] locus points on/off       [S] labels on/off"},
    {Txt::SlipPanel, "Schlupf : ", "Slip    : "},
    {Txt::CsvDataSet, "Datensatz", "data set"},
    {Txt::CsvRealData, "reale Daten", "real data"},
    {Txt::CsvModelData, "Modelldaten", "model data"},
    {Txt::CsvSlip, "Schlupf", "slip"},
};

constexpr int ModelSet = 0;
constexpr int RealSet = 1;
constexpr Real InsetX = 4.0 / 265.0; // the chart axes' 4-pixel inset
constexpr Real InsetY = 4.0 / 146.0;

struct InductionScreenState {
    InductionDataSet data = ModelInductionDataSet;
    InductionSolution solution;
    void reset() { *this = InductionScreenState{}; }
} st;

WorkbenchSettings& Now() {
    return Workbench().now;
}

bool RealData() {
    return Now().DataSet == RealSet;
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
    st.data = RealData() ? RealInductionDataSet : ModelInductionDataSet;
    wb.now.OperatingValue = st.data.StartSlip;
    const char* labels[] = {"Iµ", "IFe",       "I'r",      "Is",   "Ush",
                            "Us", "R'r/s*I'r", "jX'rσI'r", "RsIs", "jXsσIs"};
    for (int k = 1; k <= 10; ++k) {
        wb.LabelTexts[static_cast<std::size_t>(k)] = labels[k - 1];
    }
    FillTorqueTable();
}

void DrawFrame() {
    const int view = Now().ViewMode;
    ThickArrow(260, 130, 260, 130 - (50 + 13 * view), ModeColor(DarkGray, Red));
    ThickArrow(35, 380, 35, 380 - (75 + 25 * view), ModeColor(LightGray, Blue));
    SetColor(White);
    OutTextXY(241, 110 - 10 * view, st.data.CurrentScaleLabel);
    OutTextXY(8, 347 - 15 * view, st.data.VoltageScaleLabel);

    TitleTexts title;
    title.BoxText = "KELVANOR 2.0";
    title.LargeLine = Texts(Txt::TitleLarge);
    title.NormalLine1 = Texts(Txt::TitleLine1);
    title.NormalLine2 = Texts(Txt::TitleLine2);
    if (RealData()) {
        title.LargeSubtitle = Texts(Txt::SubtitleLarge);
        title.NormalSubtitle = Texts(Txt::SubtitleNormal);
    }
    DrawTitleBox(title);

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

// The phasor turned by the diagram angle so that Ush points straight up: imaginary parts go to
// the left, real parts upwards.
PixelPoint TurnedPoint(CircuitPhasor z, Real scale) {
    const Real phi = st.solution.DiagramAngle;
    const Real h = std::cos(phi) * z.Im - std::sin(phi) * z.Re;
    const Real v = std::sin(phi) * z.Im + std::cos(phi) * z.Re;
    return DiagramToPixel(h, v, scale);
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

void ClearDiagram() {
    if (!AnyDisplay()) {
        return;
    }
    const int view = Now().ViewMode;
    SetFillStyle(SolidFill, Black);
    Bar(10, 90 - 65 * view, 69, 280);
    Bar(70, 90 - 65 * view, 235, 408);
    Bar(236, 140, 353, 408);
    Bar(354, 155 - 20 * view, 448, 360);
    if (view == 1) {
        Bar(449, 20, 640, 390);
    }
}

void DrawAxes() {
    const int view = Now().ViewMode;
    const PixelPoint p1 = Workbench().PhasorPoints[1];
    ThinArrow(p1.x, p1.y, p1.x, 70 - 60 * view, LightGray);
    ThinArrow(290 + 80 * view, p1.y, 50 + 40 * view, p1.y, LightGray);
    SetColor(White);
    OutTextXY(p1.x + 5, 70 - 60 * view, "Re");
    OutTextXY(30 + 40 * view, p1.y - 3, "Im");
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
    if (wb.now.CurrentDisplayOn) {
        if (MonoMode && model) {
            SetColor(Black);
            OutTextXY(l[4].x, l[4].y, "██");
        }
        SetColor(White);
        if (model) {
            for (int k : {1, 2, 3, 4}) {
                if (k != 3 || s >= 0.01) {
                    Label(k, l[static_cast<std::size_t>(k)]);
                }
            }
        } else {
            Label(4, {l[4].x + 4, l[4].y});
        }
    }
    if (wb.now.VoltageDisplayOn) {
        if (MonoMode && model) {
            SetColor(Black);
            OutTextXY(l[5].x, l[5].y, "███");
            if (s >= 0.01) {
                OutTextXY(l[7].x - 1, l[7].y, "████████▌");
            }
        }
        SetColor(White);
        if (model) {
            for (int k : {5, 6, 7, 8, 9, 10}) {
                if ((k != 7 && k != 8) || s >= 0.01) {
                    Label(k, l[static_cast<std::size_t>(k)]);
                }
            }
        } else {
            Label(5, {l[5].x - 15, l[5].y});
            Label(6, l[6]);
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

// The settings and the value table (shown in the normal view) as data tables.
void PublishValues() {
    const InductionSolution& so = st.solution;
    DataTable& values = StartMachineValueTable("werte");
    AddTextValue(values, Texts(Txt::CsvDataSet),
                 Texts(RealData() ? Txt::CsvRealData : Txt::CsvModelData));
    AddValue(values, Texts(Txt::CsvSlip), Now().OperatingValue, "", 2);
    AddValue(values, "Is", so.IsAbs, "A");
    AddValue(values, "I'r", -so.IrAbs, "A");
    AddValue(values, "Iµ", so.ImuAbs, "A");
    AddValue(values, "IFe", so.IFeAbs, "A");
    AddValue(values, "Us", st.data.Circuit.Us, "V");
    AddValue(values, "Ush", so.UshAbs, "V");
    AddValue(values, "jXsσ*Is", so.XsIsAbs, "V");
    AddValue(values, "Rs*Is", so.RsIsAbs, "V");
    AddValue(values, "jX'rσ*I'r", so.XrIrAbs, "V");
    AddValue(values, "R'r/s*I'r", so.RrIrAbs, "V");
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
    const InductionSolution& so = st.solution;
    SetFillStyle(SolidFill, Black);
    Bar(550, 230, 600, 390);
    SetColor(ModeColor(LightGray, Red));
    OutTextXY(540, 240, FormatReal(so.IsAbs, 7, 0));
    OutTextXY(540, 255, FormatReal(-so.IrAbs, 7, 0));
    OutTextXY(540, 270, FormatReal(so.ImuAbs, 7, 0));
    OutTextXY(540, 285, FormatReal(so.IFeAbs, 7, 0));
    SetColor(ModeColor(LightGray, Blue));
    OutTextXY(540, 305, FormatReal(st.data.Circuit.Us, 7, 0));
    OutTextXY(540, 320, FormatReal(so.UshAbs, 7, 0));
    OutTextXY(540, 335, FormatReal(so.XsIsAbs, 7, 0));
    OutTextXY(540, 350, FormatReal(so.RsIsAbs, 7, 0));
    OutTextXY(540, 365, FormatReal(so.XrIrAbs, 7, 0));
    OutTextXY(540, 380, FormatReal(so.RrIrAbs, 7, 0));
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
        if (s < 1.0) {
            s += s > 0.3 ? 0.1 : s > 0.15 ? 0.05 : s > 0.12 ? 0.03 : 0.02;
        }
        break;
    case '+':
        if (s > 0.4) {
            s -= 0.1;
        } else if (s > 0.2) {
            s -= 0.05;
        } else if (s > 0.15) {
            s -= 0.03;
        } else if (s > 0.02) {
            s -= 0.02;
        }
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

void InductionPhasorScreen() {
    st.reset();
    RunWorkbench(InductionScreen, {.dataSet = ModelSet,
                                   .operatingValue = ModelInductionDataSet.StartSlip,
                                   .previousOperatingValue = 1.0});
}

bool CheckInductionScreenData(const MachineData&, std::string*) {
    return true; // PLACEHOLDER: the sweep over the screen's keys comes with the screen's data
}
