// The rows of the twelve demonstrations and the look-ups over them. Relies on every screen's
// entry, text tables and data check, and on the machine data in force for the salient-pole
// screens' reactances.
#include "shell/screens.h"

#include <algorithm>

#include "demos/dc_machine.h"
#include "demos/phase_shifter.h"
#include "demos/rotating_field.h"
#include "models2/induction_model.h"
#include "models2/phasor_diagram.h"
#include "models2/synchronous_model.h"
#include "session/settings.h"
#include "transient/load_step_screen.h"
#include "winding/winding_file.h"
#include "winding/winding_screen.h"
#include "workbench/doubly_fed_screen.h"
#include "workbench/induction_screen.h"
#include "workbench/locus_screen.h"
#include "workbench/salient_pole_screen.h"
#include "workbench/workbench.h"

namespace {

// The keys of the doubly-fed and the salient-pole screens: + - the operating value, 5 6 8 9 the
// second quantity, B the labels, S the saved crosses, G N the view, 1 2 3 the arrow width, K the
// crosses.
constexpr std::string_view TwinScreenKeys = "+-5689bBsSgGnN123kK";

} // namespace

std::span<const ScreenRow> ScreenList() {
    // In the order of the data checks (see the header); built on first use, in place.
    static const ScreenRow rows[] = {
        {.name = "PhaseShifter",
         .starts = {{"411", RunPhaseShifter}},
         .texts = {PhaseShifterTexts},
         .dataCheck = CheckPhaseShifterData,
         .keys = {.listed = "+-KkLlSs123",
                  .help = {{"+ / -", KeyHelpText::ExcitationUpDown},
                           {"L", KeyHelpText::NoLoad},
                           {"K", KeyHelpText::ShortCircuit},
                           {"S", KeyHelpText::LabelsOffOn},
                           {"1 - 3", KeyHelpText::LineWidth},
                           {"SPACE", KeyHelpText::BackToMainMenu}}},
         .walkVisits = {"411+--kLs123{space}"},
         .englishVisits = {"411kKsS{space}"}},
        {.name = "InductionPhasor",
         .starts = {{"311", InductionPhasorScreen}},
         .texts = {WorkbenchTexts, InductionScreenTexts, InductionDataTexts},
         .dataCheck = CheckInductionScreenData,
         .keys = {.listed = "+-sSiIuUrRmMgGnN123kK", .spaceEndsOnlyABurst = true,
                  .help = {{"+ / -", KeyHelpText::InductionSpeed},
                           {"G / N", KeyHelpText::LargeNormalView},
                           {"I", KeyHelpText::CurrentsOnOff},
                           {"U", KeyHelpText::VoltagesOnOff},
                           {"R / M", KeyHelpText::RealModelData},
                           {"1 - 3", KeyHelpText::ArrowWidth},
                           {"K", KeyHelpText::CrossesLocus},
                           {"S", KeyHelpText::LabelsOnOff},
                           {"SPACE", KeyHelpText::BackToMainMenu}}},
         .walkVisits = {"311+++-gn1rm23ikuKs{space}"},
         .englishVisits = {"311g+-iukKsS{space}"}},
        {.name = "InductionLoading",
         .starts = {{"312", RunInductionLoadingDiagram}},
         .texts = {InductionModelTexts, PhasorDiagramTexts},
         .dataCheck = CheckInductionLoadingData,
         .keys = {.listed = "+-bB", .spaceEndsOnlyABurst = true,
                  .help = {{"+ / -", KeyHelpText::SlipUpDown},
                           {"B", KeyHelpText::OperatingLine},
                           {"SPACE", KeyHelpText::BackToMainMenu}}},
         .walkVisits = {"312+++--bB+{space}"}},
        {.name = "DoublyFed",
         .starts = {{"321", DoublyFedPhasorScreen}},
         .texts = {WorkbenchTexts, LocusTexts, LocusCheckTexts, DoublyFedTexts,
                   DoublyFedCheckTexts},
         .dataCheck = CheckDoublyFedData,
         .keys = {.listed = TwinScreenKeys, .spaceEndsOnlyABurst = true,
                  .help = {{"+ / -", KeyHelpText::SlipUpDown},
                           {"5 / 6", KeyHelpText::ReactiveB1},
                           {"8 / 9", KeyHelpText::ActiveW1},
                           {"S", KeyHelpText::KeepCrosses},
                           {"B", KeyHelpText::LabelsOnOff},
                           {"K", KeyHelpText::CrossesOnOff},
                           {"G / N", KeyHelpText::LargeNormalView},
                           {"1 - 3", KeyHelpText::ArrowWidth},
                           {"SPACE", KeyHelpText::BackToMainMenu}}},
         .walkVisits = {"321++--5689sgn1kb{space}"},
         .englishVisits = {"321g+-5689kKbB{space}"}},
        {.name = "SynchronousDiagram",
         .starts = {{"412", RunSynchronousDiagram}},
         .texts = {SynchronousModelTexts, PhasorDiagramTexts},
         .dataCheck = CheckSynchronousDiagramData,
         .keys = {.listed = "+-*/aAdDsS", .spaceEndsOnlyABurst = true,
                  .help = {{"+ / -", KeyHelpText::InnerTorque},
                           {"* / ÷", KeyHelpText::ExcitationUpDown},
                           {"A", KeyHelpText::CurrentLoadings},
                           {"S", KeyHelpText::ReferenceQuantity},
                           {"D", KeyHelpText::TurnDiagram},
                           {"SPACE", KeyHelpText::BackToMainMenu}}},
         .walkVisits = {"412++*/aAdDsS-{space}"}},
        {.name = "SalientPole",
         .starts = {{"421",
                     [] {
                         // The reactances are looked up inside the lambda, at each start of the
                         // screen. The table is built only once, so values stored in the row
                         // itself would stay those of the first use, even after other machine data
                         // had been put in force.
                         const SalientPoleData& pole = Settings().machineData().SalientPole;
                         // Xd goes first and Xq second. The row for "422" calls the same function,
                         // so this pair of arguments is all that separates the two screens once
                         // they run.
                         return SalientPolePhasorScreen(pole.Xd, pole.Xq);
                     }}},
         .texts = {WorkbenchTexts, LocusTexts, LocusCheckTexts, SalientPoleTexts,
                   SalientPoleCheckTexts},
         .dataCheck = CheckSalientPoleData, // both variants
         .keys = {.listed = TwinScreenKeys, .spaceEndsOnlyABurst = true,
                  .help = {{"+ / -", KeyHelpText::LoadAngle},
                           {"5, 6, 8, 9", KeyHelpText::InnerVoltage},
                           {"S", KeyHelpText::KeepCrosses},
                           {"B", KeyHelpText::LabelsOnOff},
                           {"K", KeyHelpText::CrossesOnOff},
                           {"G / N", KeyHelpText::LargeNormalView},
                           {"1 - 3", KeyHelpText::ArrowWidth},
                           {"SPACE", KeyHelpText::BackToMainMenu}}},
         .walkVisits = {"421++-5689sgnkb{space}"},
         .englishVisits = {"421g+-5689kKbB{space}"}},
        // The special case of the same machine: the quadrature reactance made equal to Xd.
        {.name = "SalientPoleXdEqualsXq",
         .starts = {{"422",
                     [] {
                         // Only Xd is taken from the data in force; the Xq given there has no
                         // influence on this start. As in the row above, the value is read when
                         // the screen starts, not when the table is built.
                         const Real xd = Settings().machineData().SalientPole.Xd;
                         // With Xd = 1.0 and Xq = 0.6 in the data, for example, path "421" passes
                         // (1.0, 0.6) and this one passes (1.0, 1.0).
                         return SalientPolePhasorScreen(xd, xd);
                     }}},
         .texts = {WorkbenchTexts, LocusTexts, LocusCheckTexts, SalientPoleTexts,
                   SalientPoleCheckTexts},
         .dataCheck = CheckSalientPoleData,
         .keys = {.listed = TwinScreenKeys, .spaceEndsOnlyABurst = true,
                  .help = {{"+ / -", KeyHelpText::LoadAngle},
                           {"6, 8, 9", KeyHelpText::InnerVoltageXdXq},
                           {"S", KeyHelpText::KeepCrosses},
                           {"B", KeyHelpText::LabelsOnOff},
                           {"K", KeyHelpText::CrossesOnOff},
                           {"G / N", KeyHelpText::LargeNormalView},
                           {"1 - 3", KeyHelpText::ArrowWidth},
                           {"SPACE", KeyHelpText::BackToMainMenu}}},
         .walkVisits = {"422++-5689sgnkb{space}"}},
        // Every '+' integrates 2000 steps: fewer of them keep the sanitizer run of the soak short.
        {.name = "LoadStepSmaller",
         .ownGraphics = true,
         .starts = {{"4131", [] { return RunLoadStep(LoadStepVariant::Smaller); }}},
         .texts = {LoadStepScreenTexts},
         .dataCheck = CheckLoadStepData, // both variants
         .keys = {.listed = "+", .soakShare = 0.3,
                  .help = {{"+", KeyHelpText::RunTransient},
                           {"SPACE", KeyHelpText::BackToMainMenu}}},
         .walkVisits = {"4131++{space}"}},
        {.name = "LoadStepLarger",
         .ownGraphics = true,
         .starts = {{"4132", [] { return RunLoadStep(LoadStepVariant::Larger); }}},
         .texts = {LoadStepScreenTexts},
         .dataCheck = CheckLoadStepData,
         .keys = {.listed = "+", .soakShare = 0.3,
                  .help = {{"+", KeyHelpText::RunTransient},
                           {"SPACE", KeyHelpText::BackToMainMenu}}},
         .walkVisits = {"4132++{space}"}},
        {.name = "DcMachine",
         .starts = {{"11", RunDcCoilCurrents}},
         .texts = {DcMachineTexts},
         .keys = {.listed = "+-/*0oO", .spaceEndsOnlyABurst = true,
                  .help = {{"+ / -", KeyHelpText::DcPosition},
                           {"÷", KeyHelpText::DcSlower},
                           {"*", KeyHelpText::DcFaster},
                           {"0", KeyHelpText::DcNoWait},
                           {"SPACE", KeyHelpText::BackToMainMenu}}},
         .walkVisits = {"11+*/0{wait:300}{space}"}},
        {.name = "RotatingField",
         .starts = {{"21", RunCurrentLoading}},
         .texts = {RotatingFieldTexts},
         .keys = {.listed = "+-0oOLl",
                  .help = {{"+ / -", KeyHelpText::FieldStep},
                           {"L", KeyHelpText::FieldRun},
                           {"0", KeyHelpText::FieldFullSpeed},
                           {"SPACE", KeyHelpText::BackToMainMenu}}},
         .walkVisits = {"21+L{wait:2000}-L-{space}"}},
        // Two of the long walk's visits leave through the Fourier table, whose key is dropped.
        {.name = "Winding",
         .ownGraphics = true,
         .starts = {{.path = "51", .runOnFile = ShowWindingAnalysis, .file = "DAHL1.DAT"},
                    {.path = "52", .runOnFile = ShowWindingAnalysis, .file = "DAHL2.DAT"},
                    {.path = "53", .runOnFile = ShowWindingAnalysis, .file = "DAHL3.DAT"},
                    {.path = "54", .runOnFile = ShowWindingAnalysis, .file = "DAHL4.DAT"},
                    {.path = "55", .runOnFile = ShowWindingAnalysis, .file = "SPSZW2.DAT"},
                    {.path = "56", .runOnFile = ShowWindingAnalysis, .file = "SPSZW3.DAT"}},
         .texts = {WindingScreenTexts, WindingFileTexts},
         .keys = {.listed = "+-", .endsWithItsPeriod = true,
                  .help = {{"+ / -", KeyHelpText::MoveCurves},
                           {"RETURN", KeyHelpText::StopCurves},
                           {"b", KeyHelpText::FourierTable},
                           {"SPACE", KeyHelpText::BackToMainMenu}}},
         .walkVisits = {"51+{wait:1500}{enter}-{wait:500}{space}",
                        "52+{wait:1500}{enter}-{wait:500}{space}",
                        "53+{wait:1500}{enter}-{wait:500}b{enter}",
                        "54+{wait:1500}{enter}-{wait:500}{space}",
                        "55+{wait:1500}{enter}-{wait:500}{space}",
                        "56+{wait:1500}{enter}-{wait:500}b{enter}"},
         .englishVisits = {"52+{wait:500}{enter}{space}", "53b{enter}", "54{space}", "55{space}",
                           "56b{enter}"}},
    };
    // The array converts to a span that takes its length from the array type, so an added row is
    // seen by every loop over the list without a count to adjust. No row is copied.
    return rows;
}

// Orders the screens by the keys that reach them, whereas ScreenList keeps the order of the data
// checks. Paths compare as text, character by character, not as numbers: "412" comes before
// "4131", and "4131" before "421", because the first differing character decides. The result runs
// from DcMachine ("11") through RotatingField ("21") and the "3" and "4" screens to Winding
// ("51"). The vector is built anew on each call and belongs to the caller; the rows it points to
// stay in the static table.
std::vector<const ScreenRow*> ScreensInMenuOrder() {
    std::vector<const ScreenRow*> rows;
    for (const ScreenRow& row : ScreenList()) {
        // The loop variable has to be a reference here: with a copy, this would store the address
        // of a local that is gone after each pass.
        rows.push_back(&row);
    }
    // Only the pointers are moved, so the table keeps its own order. std::sort does not preserve
    // the order of equal elements, which does not matter as long as no two rows have the same
    // first path.
    std::sort(rows.begin(), rows.end(), [](const ScreenRow* a, const ScreenRow* b) {
        // A row is placed by its first start alone, so it needs at least one; dereferencing
        // begin() of an empty list would be undefined. Winding has six starts, "51" to "56", and
        // appears once, under "51".
        return a->starts.begin()->path < b->starts.begin()->path;
    });
    return rows;
}

// Hides from the callers that a start comes in two forms: a function without arguments, or one
// that takes a file name. Opening graphics, resetting the shared state and redrawing the main menu
// are left to GraphicsWrapper and OwnScreen in the menu, which call this between those steps and
// pass its result on.
ScreenEnd RunStart(const ScreenStart& start) {
    // runOnFile decides, and run is called unchecked when it is null, so every start must set one
    // of the two. Path "53" becomes ShowWindingAnalysis("DAHL3.DAT"), while "11" calls
    // RunDcCoilCurrents() and leaves file unused.
    return start.runOnFile != nullptr ? start.runOnFile(start.file) : start.run();
}

// Finds the start for a complete key path, together with the row it belongs to. StartScreen needs
// both: the row for the key help and the ownGraphics choice, the start for the function to run.
// The search is linear, and if two starts shared a path, the one earlier in the table would win.
FoundStart FindScreenStart(std::string_view path) {
    for (const ScreenRow& row : ScreenList()) {
        // The inner loop matters for Winding, where one row serves several menu lines; looking
        // only at the first start would lose "52" to "56".
        for (const ScreenStart& start : row.starts) {
            // The whole path must be equal, not just its beginning. "413" leads to the load-step
            // submenu and matches nothing here, although "4131" and "4132" start with it.
            if (start.path == path) {
                // Both pointers refer into the static table, so they remain valid after the return
                // and must not be freed.
                return {&row, &start};
            }
        }
    }
    // An unknown path gives an empty result, not an error. StartScreen tests start for nullptr
    // before it touches row, and any other caller has to do the same.
    return {};
}
