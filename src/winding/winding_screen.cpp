// The winding screen: reads the data set, draws the slot strip and the legend, animates the
// XOR curves one degree of current angle per step and lists the Fourier table on the console,
// in pages where it is longer than the console. Relies on the reader and the curves of this
// subsystem, the chart's y mapping and fill patterns, the 1-2-5 series for a chart range that
// fits and the session's screen opening. Leaves text mode.
#include "winding/winding_screen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "draw/chart.h"
#include "draw/scale_series.h"
#include "draw/text_cells.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "platform/text.h"
#include "session/export.h"
#include "session/screen.h"
#include "session/settings.h"
#include "winding/winding_curves.h"
#include "winding/winding_file.h"

namespace {

enum class Txt {
    DataSet,
    LegendField,
    LegendLoading,
    LegendYokeFlux,
    KeyEnd,
    MessageMotionOn,
    MessageMotionOff,
    MessageCycleDone,
    KeyFourier,
    FourierHead,
    ContinueKey,
    ColumnSlot,
    ColumnUpperLayer,
    ColumnLowerLayer,
    ValueDataSet,
    ValueTitle,
    ValueStep,
    ValueAngle,
    ColumnLoading,
    ColumnField,
    ColumnYokeFlux,
    TablePageNext,
    TablePageLast,
    ChartRangeNote,
    ValuePolePairs,
    ColumnPhaseOne,
    Count
};
// The legend is one sentence in three pieces; the Fourier head keeps its words over the
// columns of the table (nu in 6 places, then five numbers in 10 places each).
constexpr TextTable<Txt> Texts = {
    {Txt::DataSet, "Datensatz:", "Data set:"},
    {Txt::LegendField, "grün = FELD-, ", "green = FIELD, "},
    {Txt::LegendLoading, "rot = STROMBELAGS- und ", "red = CURRENT-LOADING and "},
    {Txt::LegendYokeFlux, "blau = JOCHFLUSSKURVE ", "blue = YOKE-FLUX CURVES "},
    {Txt::KeyEnd, "[SPACE] Ende ", "[SPACE] exit "},
    {Txt::MessageMotionOn, "[+] Kurvenbewegung an ", "[+] curve motion on "},
    {Txt::MessageMotionOff, "[RETURN] Kurvenbewegung aus ", "[RETURN] curve motion off "},
    {Txt::MessageCycleDone, "ACHTUNG: Spulenumlauf beendet ", "NOTE: full period completed "},
    {Txt::KeyFourier, "[b] Fourierkoeffizienten für zuletzt berechnete Verteilung ",
     "[b] Fourier coefficients of the distribution computed last "},
    {Txt::FourierHead, "    nu      anu       bnu      Stromb.    Feld    Jochfl.",
     "    nu      anu       bnu  Curr. load.   Field   Yoke fl."},
    {Txt::ContinueKey, "Weiter mit einer beliebigen Taste.", "Press any key to continue."},
    {Txt::ColumnSlot, "Nut", "Slot"},
    {Txt::ColumnUpperLayer, "Oberschicht", "Top layer"},
    {Txt::ColumnLowerLayer, "Unterschicht", "Bottom layer"},
    {Txt::ValueDataSet, "Datensatz", "Data set"},
    {Txt::ValueTitle, "Titel", "Title"},
    {Txt::ValueStep, "Schritt", "Step"},
    {Txt::ValueAngle, "Winkel", "Angle"},
    {Txt::ColumnLoading, "Strombelag", "Current loading"},
    {Txt::ColumnField, "Feld", "Field"},
    {Txt::ColumnYokeFlux, "Jochfluss", "Yoke flux"},
    {Txt::TablePageNext, "Seite {} von {}: weiter mit einer beliebigen Taste.",
     "Page {} of {}: press any key to continue."},
    {Txt::TablePageLast, "Seite {} von {}: Ende mit einer beliebigen Taste.",
     "Page {} of {}: press any key to exit."},
    {Txt::ChartRangeNote, "Kurvenbereich ±{} statt ±{}", "Curve range ±{} instead of ±{}"},
    // The winding factors of the slot star: the three-phase factor kwν of each order and, where
    // the three phases cancel, the factor of phase 1 alone.
    {Txt::ValuePolePairs, "Polpaarzahl p", "Number of pole pairs p"},
    {Txt::ColumnPhaseOne, "Strang 1", "phase 1"},
};

constexpr int CheckerPattern = 13; // the 50 % checkerboard user pattern
constexpr int SlotWidth = 25;      // pixels per slot pitch
constexpr int MessageX = 180;
constexpr int MessageY = 440;
// The message place holds 32 cells; every message fits in it.
constexpr int MessageCells = 32;
// The legend's pieces and the x of each in German; other languages set each piece right
// after the one before.
constexpr Txt LegendPieces[] = {Txt::LegendField, Txt::LegendLoading, Txt::LegendYokeFlux};
constexpr int LegendGermanX[] = {20, 150, 350};
// The chart spans -2..2 (y 400 to 150) unless the curves need more.
constexpr Real BuiltInHalfRange = 2.0;
// Where a wider range is told: above the chart's top, which the curves do not reach then.
constexpr int RangeNoteX = 20;
constexpr int RangeNoteY = 136;
// Rows of the Fourier table that stand under its head and blank line without scrolling; a
// longer table is shown in pages of one row fewer, the console's last line saying which page
// stands and what a key does.
constexpr int TableRowsUnpaged = ConsoleRows - 2;
constexpr int TableRowsPerPage = ConsoleRows - 3;

// The key loop's progress: the current step and whether the table took over the console.
struct WindingScreenState {
    int stepIndex = 1;
    bool tableShown = false;
    std::string fileName;              // of the data set, for the data tables
    Real halfRange = BuiltInHalfRange; // the chart spans -halfRange..halfRange
    int polePairs = 0;                 // of the winding factors (0: no coil side)
    void reset() {
        stepIndex = 1;
        tableShown = false;
        fileName.clear();
        halfRange = BuiltInHalfRange;
        polePairs = 0;
    }
} screen;

// The text with every "{}" replaced by the next of the values, in order.
std::string Fill(std::string_view pattern, std::initializer_list<std::string> values) {
    std::string text;
    std::size_t from = 0;
    for (const std::string& value : values) {
        const std::size_t at = pattern.find("{}", from);
        if (at == std::string_view::npos) {
            break;
        }
        text.append(pattern.substr(from, at - from));
        text += value;
        from = at + 2;
    }
    text.append(pattern.substr(from));
    return text;
}

// The chart's range: -2..2 where every value that the curves take over the period lands on the
// chart at that scale, else the first value of the 1-2-5 series above 2 at which all do. The
// range is fixed for the whole period, so that every curve drawn in XOR is erased where it was
// drawn, and it is one for all three curves, since the field sums the slot currents and the
// yoke flux the field: their heights compare on one scale.
Real FittingHalfRange(const CurveBounds& bounds) {
    Real half = BuiltInHalfRange;
    // The curves stay within a few hundred (24 slots, slot currents of at most 1): a handful
    // of series values suffice; the bound only keeps the loop finite.
    for (int tries = 0; tries < 64; ++tries) {
        SetChartRanges(0.0, 1.0, -half, half, 1.0, 2.0 * half);
        ComputeYScale();
        if (ChartY(bounds.highest) >= ChartY(half) && ChartY(bounds.lowest) <= ChartY(-half)) {
            break;
        }
        half = SeriesValueAtLeast(std::nextafter(half, std::numeric_limits<Real>::infinity()));
    }
    return half;
}

// A code as text of width 2 without decimals; a code read as -0 shows as 0.
std::string CodeText(Real code) {
    return FormatReal(code == 0.0 ? 0.0 : code, 2, 0);
}

void DrawSlotStrip() {
    SetColor(White);
    SetWriteMode(CopyPut);
    SetLineStyle(SolidLn, 0, ThickWidth);
    Line(2, 2, 600, 2);
    for (int i = 1; i <= SlotPlaces; ++i) {
        const int x = 2 + SlotWidth * (i - 1);
        Line(x, 2, x, 48);
    }
    SetLineStyle(SolidLn, 0, NormWidth);
    Line(1, 25, 600, 25);
    Line(1, 46, 600, 46);

    for (int i = 1; i <= SlotCount; ++i) {
        const int x = 12 + SlotWidth * (i - 1);
        SetPattern(CheckerPattern, CurrentWinding().FillColorA[i]);
        FloodFill(x, 12, White);
        SetPattern(CheckerPattern, CurrentWinding().FillColorB[i]);
        FloodFill(x, 35, White);
    }

    DataTable& codes = StartCurveTable("nuten", {{Texts(Txt::ColumnSlot), ""},
                                                 {Texts(Txt::ColumnUpperLayer), ""},
                                                 {Texts(Txt::ColumnLowerLayer), ""}});
    for (int i = 1; i <= SlotCount; ++i) {
        AddCurveRow(codes,
                    {Real(i), CurrentWinding().LayerA[i] == 0.0 ? 0.0 : CurrentWinding().LayerA[i],
                     CurrentWinding().LayerB[i] == 0.0 ? 0.0 : CurrentWinding().LayerB[i]});
    }

    SetFillStyle(EmptyFill, Black);
    SetColor(White);
    SetTextStyle(SmallFont, HorizDir, 3);
    for (int i = 1; i <= SlotCount; ++i) {
        const int x = SlotWidth * (i - 1);
        Bar(x + 10, 10, x + 20, 18);
        Bar(x + 10, 31, x + 20, 39);
        OutTextXY(x + 10, 10, CodeText(CurrentWinding().LayerA[i]));
        OutTextXY(x + 10, 31, CodeText(CurrentWinding().LayerB[i]));
    }
    SetTextStyle(SmallFont, HorizDir, 4);
    for (int i = 1; i <= SlotCount; ++i) {
        OutTextXY(SlotWidth * (i - 1) + 3, 52, FormatInt(i, 3));
    }
}

void DrawLayout(std::string_view fileName) {
    SetColor(White);
    SetLineStyle(SolidLn, 0, NormWidth);
    Line(0, 225, 639, 225);
    Rectangle(0, 0, GetMaxX(), GetMaxY());
    SetTextStyle(DefaultFont, HorizDir, 1);
    OutTextXY(20, 385, Texts(Txt::DataSet));
    OutTextXY(120, 385, Utf8ToCp437(fileName) ? fileName : std::string_view("?"));
    OutTextXY(20, 400, Cp437TextToUtf8(DataSetCaption()));
    int x = LegendGermanX[0];
    for (std::size_t i = 0; i < std::size(LegendPieces); ++i) {
        if (i > 0) {
            x = Settings().language() == Language::German
                    ? LegendGermanX[i]
                    : x + TextWidth(Texts(LegendPieces[i - 1]));
        }
        OutTextXY(x, 420, Texts(LegendPieces[i]));
    }
    OutTextXY(20, 440, Texts(Txt::KeyEnd));
    OutTextXY(MessageX, MessageY, Texts(Txt::MessageMotionOn));
    OutTextXY(20, 455, Texts(Txt::KeyFourier));
    if (screen.halfRange != BuiltInHalfRange) {
        OutTextXY(RangeNoteX, RangeNoteY,
                  Fill(Texts(Txt::ChartRangeNote),
                       {FormatReal(screen.halfRange, 0, 0), FormatReal(BuiltInHalfRange, 0, 0)}));
    }
}

// The message place: the old message is covered by a row of blocks in black first.
void ShowMessage(std::string_view message) {
    SetColor(Black);
    OutTextXY(MessageX, MessageY, BlockCells(MessageCells));
    SetColor(White);
    OutTextXY(MessageX, MessageY, message);
}

// The three curves of the step computed last, in XOR: drawing them twice erases them.
void DrawCurves() {
    const SlotArray& C = CurrentCurves().SlotCurrent;
    const SlotArray& F = CurrentCurves().FieldCurve;
    const SlotArray& J = CurrentCurves().YokeFlux;
    SetLineStyle(SolidLn, 0, ThickWidth);
    for (int i = 1; i <= SlotCount; ++i) {
        const int x1 = SlotWidth * (i - 1);
        const int x2 = SlotWidth * i;
        SetColor(LightRed);
        Line(x1, ChartY(C[i]), x2, ChartY(C[i]));
        Line(x2, ChartY(C[i]), x2, ChartY(C[i + 1]));
        SetColor(LightGreen);
        Line(x1, ChartY(F[i]), x2, ChartY(F[i + 1]));
        SetColor(Cyan);
        Line(x1, ChartY(J[i]), x2, ChartY(J[i + 1]));
    }
    SetColor(White);
    SetLineStyle(SolidLn, 0, NormWidth);
}

void WriteFourierRow(int nu) {
    const Real c = CurrentCurves().c[nu];
    const Real n = nu;
    Writeln();
    WriteInt(nu, 6);
    WriteReal(CurrentCurves().a[nu], 10, 3);
    WriteReal(CurrentCurves().b[nu], 10, 3);
    WriteReal(c, 10, 3);
    WriteReal(c / n, 10, 3);
    WriteReal(c / (n * n), 10, 3);
}

// The Fourier table of the slot currents computed last, on the console in the text colour
// in force: the head, a blank line and one row per order that the current loading carries. A
// table longer than the console is shown in pages, each under the head, with a key for the
// next page; the key after the last page is the caller's.
void WriteFourierTable() {
    ComputeFourierCoefficients();
    // The harmonics of field and yoke flux are named by their word and their formula.
    const std::string fieldHarmonic = std::string(Texts(Txt::ColumnField)) + " cν/ν";
    const std::string yokeFluxHarmonic = std::string(Texts(Txt::ColumnYokeFlux)) + " cν/ν²";
    DataTable& table = StartCurveTable("fourier", {{"ν", ""},
                                                   {"aν", ""},
                                                   {"bν", ""},
                                                   {"cν", ""},
                                                   {fieldHarmonic, ""},
                                                   {yokeFluxHarmonic, ""}});
    // A coefficient that the winding's symmetry makes zero comes out of the sums as rounding
    // noise of the order of 1e-16. Below 1e-12 of the largest coefficient and not negative it is
    // written as 0, as the console shows it (0.000); noise below zero, which the console
    // shows as -0.000, is written as it is, so that the table still rounds to the console.
    Real largest = 0.0;
    for (int nu = 1; nu <= FourierOrders; ++nu) {
        largest = std::max(largest, CurrentCurves().c[nu]);
    }
    const auto exact = [largest](Real value) {
        return value >= 0.0 && value < 1e-12 * largest ? 0.0 : value;
    };
    std::vector<int> orders;
    for (int nu = 1; nu <= FourierOrders; ++nu) {
        const Real c = CurrentCurves().c[nu];
        if (c > 0.000001) {
            const Real n = nu;
            AddCurveRow(table,
                        {n, exact(CurrentCurves().a[nu]), exact(CurrentCurves().b[nu]), c, c / n,
                         c / (n * n)},
                        3);
            orders.push_back(nu);
        }
    }
    const int count = static_cast<int>(orders.size());
    const bool paged = count > TableRowsUnpaged;
    const int perPage = paged ? TableRowsPerPage : TableRowsUnpaged;
    const int pages = paged ? (count + perPage - 1) / perPage : 1;
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) {
            ReadKey();
            ClrScr();
        }
        Write(Texts(Txt::FourierHead));
        Writeln();
        const int first = (page - 1) * perPage;
        for (int row = first; row < std::min(count, first + perPage); ++row) {
            WriteFourierRow(orders[static_cast<std::size_t>(row)]);
        }
        if (paged) {
            while (CursorRow() < ConsoleRows - 1) {
                Writeln();
            }
            Write(Fill(Texts(page < pages ? Txt::TablePageNext : Txt::TablePageLast),
                       {std::to_string(page), std::to_string(pages)}));
        }
    }
}

// The winding factors of the data set, once for the screen: they do not change as the currents
// turn.
void PublishWindingFactors() {
    const WindingFactors factors = ComputeWindingFactors();
    screen.polePairs = factors.polePairs;
    const std::string phaseOne = "kwν " + std::string(Texts(Txt::ColumnPhaseOne));
    DataTable& table =
        StartCurveTable("wickelfaktoren", {{"ν", ""}, {"ν/p", ""}, {"kwν", ""}, {phaseOne, ""}});
    for (const WindingFactorRow& row : factors.rows) {
        AddCurveRow(table, {Real(row.order), row.electricalOrder, row.threePhase, row.phaseOne});
    }
}

// The current angle and the curves of the step computed last, per slot pitch: the slot
// current (current loading) over slot i, field and yoke flux at its left edge (25: the right
// edge of slot 24).
void PublishCurves() {
    DataTable& values = StartValueTable("werte");
    AddTextValue(values, Texts(Txt::ValueDataSet), screen.fileName);
    AddTextValue(values, Texts(Txt::ValueTitle), Cp437TextToUtf8(DataSetCaption()));
    AddValue(values, Texts(Txt::ValueStep), screen.stepIndex, "");
    AddValue(values, Texts(Txt::ValueAngle), screen.stepIndex - 1, "°");
    if (screen.polePairs > 0) {
        AddValue(values, Texts(Txt::ValuePolePairs), screen.polePairs, "");
    }
    DataTable& curves = StartCurveTable("kurven", {{Texts(Txt::ColumnSlot), ""},
                                                   {Texts(Txt::ColumnLoading), ""},
                                                   {Texts(Txt::ColumnField), ""},
                                                   {Texts(Txt::ColumnYokeFlux), ""}});
    for (int i = 1; i <= SlotPlaces; ++i) {
        AddCurveRow(curves, {Real(i),
                             i <= SlotCount ? CurrentCurves().SlotCurrent[i]
                                            : std::numeric_limits<Real>::quiet_NaN(),
                             CurrentCurves().FieldCurve[i], CurrentCurves().YokeFlux[i]});
    }
}

// A key that ends the key handling: the others leave the curves standing until the next key.
bool IsHandledKey(char key) {
    return key == '+' || key == '-' || key == 'b' || key == 'B' || key == ' ';
}

// The key read, or the next one that ends the key handling.
void HandleKey(char key) {
    while (!IsHandledKey(key)) {
        key = ReadKey();
    }
    switch (key) {
    case '+':
        ShowMessage(Texts(Txt::MessageMotionOff));
        break;
    case '-':
        ShowMessage(Texts(Txt::MessageMotionOn));
        break;
    case 'b':
    case 'B':
        screen.stepIndex = LastStep;
        CloseGraph();
        ClrScr();
        WriteFourierTable();
        ReadKey(); // the key that leaves the table ends the screen
        screen.tableShown = true;
        break;
    default:
        screen.stepIndex = LastStep;
        break;
    }
}

void RunSteps() {
    while (true) {
        ComputeWindingCurves(screen.stepIndex);
        PublishCurves();
        DrawCurves();
        const bool standing = screen.stepIndex == 1 || screen.stepIndex == LastStep;
        if (screen.stepIndex == LastStep) {
            ShowMessage(Texts(Txt::MessageCycleDone));
        }
        if (standing || KeyPressed()) {
            HandleKey(ReadKey());
        }
        Delay(100);
        if (!screen.tableShown) {
            DrawCurves();
        }
        if (screen.stepIndex == LastStep) {
            return;
        }
        ++screen.stepIndex;
    }
}

// A file that cannot be read is reported in text mode, before any graphics opens.
void ReportFileProblem() {
    Writeln(CurrentWinding().Problem);
    Writeln(Texts(Txt::ContinueKey));
    ReadKey();
}

} // namespace

NamedTextTable WindingScreenTexts() {
    return {"winding_screen", Texts.Rows()};
}

ScreenEnd ShowWindingAnalysis(std::string_view fileName) {
    screen.reset();
    BeginScreenTables();
    screen.fileName = Utf8ToCp437(fileName) ? fileName : std::string_view("?");
    ResetWindingCurves();
    ClrScr();
    TextColor(LightCyan);
    SetChartRanges(0.0, 1.0, -BuiltInHalfRange, BuiltInHalfRange, 1.0, 2.0 * BuiltInHalfRange);
    if (!ReadWindingFile(fileName)) {
        ReportFileProblem();
        return ScreenEnd::BackToMenu;
    }
    screen.halfRange = FittingHalfRange(WindingCurveBounds());
    SetChartRanges(0.0, 1.0, -screen.halfRange, screen.halfRange, 1.0, 2.0 * screen.halfRange);
    if (!OpenChartGraphics()) {
        return ScreenEnd::BackToMenu;
    }
    SetLineStyle(SolidLn, 0, NormWidth);
    ComputeYScale();
    DrawSlotStrip();
    PublishWindingFactors();
    DrawLayout(fileName);
    SetWriteMode(XorPut);
    RunSteps();
    if (!screen.tableShown) {
        CloseGraph();
    }
    return ScreenEnd::BackToMenu;
}
