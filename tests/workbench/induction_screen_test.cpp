// The induction-machine screen: its torque table's slips and slots, and the screen through the
// headless backend: value panel, key bursts, view keys, crosses, data-set switch and the torque
// marker.
#include <gtest/gtest.h>

#include <string>

#include "platform/types.h"
#include "session/induction_circuit.h"
#include "session/machine_data.h"
#include "support/screen_run.h"
#include "workbench/induction_screen.h"
#include "workbench/workbench.h"

namespace {

// Scripts are key strings, with square brackets grouping keys into one burst. Results come back
// twice: the recorded texts and picture in the returned ScreenRun, and the state left in the
// shared Workbench(). The next run writes to that same workbench, so read or copy it before
// starting another.
ScreenRun RunInduction(const std::string& script, bool mono = false) {
    return RunScreen(InductionPhasorScreen, script, {.mono = mono, .settle = true});
}

// A slot counts as filled as soon as its x differs from EmptySlotX; y is not consulted.
int FilledSlots() {
    return static_cast<int>(std::count_if(Workbench().CrossSlots.begin(),
                                          Workbench().CrossSlots.end(),
                                          [](const PixelPoint& p) { return p.x != EmptySlotX; }));
}

// Each data set has its own divisor, chosen so that both curves peak at the same 0.858 of the
// chart height: about 124.8 / 145.5 for the model data and 46.8 / 54.5 for the real data. Only the
// slip of the peak differs.
TEST(InductionScreenTable, LargestTableTorqueOfEachDataSet) {
    const struct {
        const char* name;
        InductionMachineData machine;
        Real torqueDivisor; // torque per unit height of the chart
        Real peakSlip;
    } rows[] = {{"model", BuiltInMachineData().InductionModel, 145.5, 0.20001},
                {"real", BuiltInMachineData().InductionReal, 54.5, 0.15001}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const InductionCircuitData circuit = InductionCircuitOf(row.machine);
        Real best = 0.0;
        Real bestSlip = 0.0;
        for (int k = 0; k < 25; ++k) {
            const Real s = InductionTableSlip(k);
            const Real m = InductionAirGapTorque(circuit, SolveInductionCircuit(circuit, s), s) /
                           row.torqueDivisor;
            // The slips fall from 1.00001 at k = 0 to 0.00001 at k = 24, so with the strict
            // comparison a tie would keep the larger slip.
            if (m > best) {
                best = m;
                bestSlip = s;
            }
        }
        EXPECT_NEAR(best, 0.858, 0.001);
        // The tight tolerance pins the exact table entry, slot 16 or slot 17, not just the
        // neighbourhood of the peak.
        EXPECT_NEAR(bestSlip, row.peakSlip, 1e-12);
    }
}

TEST(InductionScreenTable, SlipsAndSlots) {
    // Table slips end in 0.00001 while the screen's working slips end in 0.000001, so the lookup
    // must accept both: 0.00001 and 0.000001 both give slot 24, and 0.100001 gives slot 19.
    const struct {
        Real s;
        int slot;
    } rows[] = {{1.00001, 0},   {0.15001, 17},  {0.12001, 18}, {0.00001, 24},
                {0.000001, 24}, {0.100001, 19}, {0.40001, 12}, {0.25001, 15}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.s);
        EXPECT_EQ(InductionSlotIndex(row.s), row.slot);
    }
    EXPECT_DOUBLE_EQ(InductionTableSlip(0), 1.00001);
    EXPECT_DOUBLE_EQ(InductionTableSlip(17), 0.15001);
    EXPECT_DOUBLE_EQ(InductionTableSlip(18), 0.12001);
    EXPECT_DOUBLE_EQ(InductionTableSlip(24), 0.00001);
    // Round trip: every table slip must find its own index again, otherwise a cross or marker
    // would land on a neighbouring entry.
    for (int k = 0; k < 25; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(InductionSlotIndex(InductionTableSlip(k)), k);
    }
}

TEST(InductionScreen, StartPanelWithModelData) {
    const ScreenRun run = RunInduction("");
    EXPECT_EQ(run.code, 0);
    // Values are right-aligned to seven characters, so the leading blanks belong to the expected
    // text. Current rows use colour 4 and voltage rows colour 1.
    const struct {
        int x, y, color;
        const char* text;
    } rows[] = {
        {460, 200, 15, "Schlupf :   0.10"},
        {540, 240, 4, "    114"},
        {540, 255, 4, "    -63"},
        {540, 270, 4, "     66"},
        {540, 285, 4, "     16"},
        {540, 305, 1, "   1000"},
        {540, 320, 1, "    660"},
        {460, 240, 4, "Is        =     0 A"},
        {460, 380, 1, "R'r/s*I'r =       V"},
        {5, 3, 14, "KELVANOR 2.0"},
        {150, 0, 14, "Zeigerdiagramm"},
        {150, 15, 14, "einer Asynchronmaschine"},
        {241, 110, 15, "50 A"},
        {8, 347, 15, "250 V"},
        {0, 436, 15,
         "[+]/[-] Drehzahl ändern    [G] große Darstellung         [I] Strom    darstellen"},
        {0, 448, 15,
         "[1]-[3] Pfeildicke ändern  [R] reale Daten ausgeben      [U] Spannung darstellen"},
        {0, 460, 15,
         "[SPACE] Ende               [K] Kreuze zeichnen an/aus    [S] Beschriftung an/aus"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_TRUE(run.Drawn(row.x, row.y, row.color, row.text));
    }
    // The origin of the diagram: P1 at (100, 400) in the normal view.
    EXPECT_EQ(Workbench().PhasorPoints[1], (PixelPoint{100, 400}));
}

TEST(InductionScreen, RealDataPanelAndKeyLine) {
    const ScreenRun run = RunInduction("r");
    // The switch first overdraws the old key entry in colour 0, then draws the new line in 15. Ten
    // characters, "R  reale D", are enough because "aten ausgeben" occupies the same columns in
    // both versions of the entry.
    const struct {
        int x, y, color;
        const char* text;
    } rows[] = {
        {460, 200, 15, "Schlupf :   0.10"},
        {540, 240, 4, "     45"},
        {540, 255, 4, "    -43"},
        {540, 305, 1, "    380"},
        {540, 320, 1, "    351"},
        {150, 30, 14, "    - reale Daten -"},
        {241, 110, 15, "15 A"},
        {8, 347, 15, "100 V"},
        {0, 448, 0, "                            R  reale D"},
        {0, 448, 15,
         "[1]-[3] Pfeildicke ändern  [M] Modelldaten ausgeben      [U] Spannung darstellen"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_TRUE(run.Drawn(row.x, row.y, row.color, row.text));
    }
}

// All three steps count, 0.10 to 0.08 to 0.06 to 0.04, but the intermediate slips never reach the
// screen.
TEST(InductionScreen, BurstOfThreePlusRedrawsOnce) {
    const ScreenRun run = RunInduction("[+++]");
    EXPECT_EQ(run.TextsStartingWith("Schlupf"),
              (std::vector<std::string>{"Schlupf :   0.10", "Schlupf :   0.04"}));
}

TEST(InductionScreen, SlipLadderStopsAtBothEnds) {
    // Six presses give five steps: the sixth finds the ladder at its end and draws no further slip
    // text.
    const ScreenRun down = RunInduction("++++++");
    EXPECT_EQ(
        down.TextsStartingWith("Schlupf"),
        (std::vector<std::string>{"Schlupf :   0.10", "Schlupf :   0.08", "Schlupf :   0.06",
                                  "Schlupf :   0.04", "Schlupf :   0.02", "Schlupf :   0.00"}));
    // The lower end shows as 0.00 but stays just above zero, which keeps quotients such as R'r/s
    // finite.
    EXPECT_NEAR(Workbench().now.OperatingValue, 0.000001, 1e-12);
    const ScreenRun up = RunInduction("-------------");
    const std::vector<std::string> slips = up.TextsStartingWith("Schlupf");
    // The start text plus twelve steps; the thirteenth press is ignored at the top. Asserting the
    // size first also protects the indexing below.
    ASSERT_EQ(slips.size(), 13u);
    EXPECT_EQ(slips[1], "Schlupf :   0.12");
    EXPECT_EQ(slips[2], "Schlupf :   0.15");
    EXPECT_EQ(slips[6], "Schlupf :   0.40");
    EXPECT_EQ(slips[12], "Schlupf :   1.00");
    EXPECT_NEAR(Workbench().now.OperatingValue, 1.000001, 1e-9);
}

TEST(InductionScreen, SpaceEndsButNotInsideABurst) {
    const ScreenRun ended = RunInduction("+ ");
    EXPECT_TRUE(ended.returned);
    EXPECT_EQ(ended.end, ScreenEnd::BackToMenu);
    // The space comes first in the burst, yet the plus after it still takes effect: the slip moves
    // to 0.08 and the screen stays open.
    const ScreenRun kept = RunInduction("[ +]");
    EXPECT_FALSE(kept.returned);
    EXPECT_EQ(kept.TextsStartingWith("Schlupf").back(), "Schlupf :   0.08");
}

TEST(InductionScreen, LargeViewKeyInLargeViewChangesNothing) {
    const ScreenRun once = RunInduction("kG+");
    // Copied here because the second run overwrites the workbench's own slots.
    const CrossSet crosses = Workbench().CrossSlots;
    const ScreenRun twice = RunInduction("kG+G");
    EXPECT_EQ(twice.texts.size(), once.texts.size());
    EXPECT_TRUE(twice.picture == once.picture);
    EXPECT_EQ(Workbench().CrossSlots, crosses);
    EXPECT_EQ(FilledSlots(), 2); // the start slip and the next, both in the large view
    // The large view moves the origin and swaps the view entry of key line 1.
    EXPECT_EQ(Workbench().PhasorPoints[1], (PixelPoint{140, 400}));
    // The old entry is blanked in colour 0, with a full block over its key letter, before the new
    // one is drawn in the same columns.
    EXPECT_TRUE(once.Drawn(0, 436, 0, "                            █  große Darstellung"));
    EXPECT_TRUE(once.Drawn(0, 436, 15, "                            N  normale Darstellung"));
    EXPECT_TRUE(once.Drawn(460, 400, 15, "Schlupf :   0.10"));
}

TEST(InductionScreen, FullSweepWithCrossesFillsEighteenSlots) {
    // Five plus keys reach slip 0.00, then the minus keys climb to 1.00. Above 0.30 the ladder
    // moves in steps of 0.1 and skips every other table entry, so the seven odd slots 1 to 13 stay
    // empty and 25 - 7 = 18 are filled.
    RunInduction("k+++++-----------------");
    EXPECT_EQ(FilledSlots(), 18);
    for (int k : {1, 3, 5, 7, 9, 11, 13}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Workbench().CrossSlots[static_cast<std::size_t>(k)].x, EmptySlotX);
    }
    // Crosses off and on again: an empty trace that starts at the current slip.
    RunInduction("k+++++-----------------kk");
    EXPECT_EQ(FilledSlots(), 1);
}

TEST(InductionScreen, MarkerSitsOnTheCurrentSlipsPoint) {
    const ScreenRun run = RunInduction("---");
    ASSERT_NEAR(Workbench().now.OperatingValue, 0.200001, 1e-9);
    // Recomputes the chart mapping independently: 265 by 146 pixels with a 4-pixel margin from the
    // corner (371, 146), slip falling to the right. A slip of 0.20001 gives x = 371 + 198 = 569,
    // and a torque of 0 gives y = 142.
    const auto pixelOf = [](int k) {
        const Real a = 4.0 / 265.0;
        const Real b = 4.0 / 146.0;
        const TorquePoint& p = Workbench().TorqueTable[static_cast<std::size_t>(k)];
        const Real x = (0.93 - a) * (1.0 - p.OperatingValue) + a;
        const Real y = p.Torque + b;
        return PixelPoint{371 + Round(x * 265.0), 146 - Round(y * 146.0)};
    };
    // Three minus keys lead 0.10, 0.12, 0.15, 0.20, and 0.20 is slot 16.
    const PixelPoint marker = pixelOf(16);
    // The picture is stored row by row, 640 pixels to a row.
    const auto at = [&](PixelPoint p) { return run.picture[p.y * 640 + p.x]; };
    EXPECT_EQ(at({marker.x + 2, marker.y}), 4);
    EXPECT_EQ(at({marker.x - 2, marker.y}), 4);
    EXPECT_EQ(at({marker.x, marker.y - 2}), 4);
    // The start marker (slot 19) is gone.
    const PixelPoint start = pixelOf(19);
    EXPECT_NE(at({start.x + 2, start.y}), 4);
    EXPECT_NE(at({start.x, start.y - 2}), 4);
}

TEST(InductionScreen, SwitchAndBackInOneBurstRedrawsTheKeyLines) {
    const ScreenRun run = RunInduction("[rm]");
    const std::string line2 =
        "[1]-[3] Pfeildicke ändern  [R] reale Daten ausgeben      [U] Spannung darstellen";
    int drawn = 0;
    for (const DrawnText& t : run.texts) {
        drawn += t.y == 448 && t.color == 15 && t.text == line2 ? 1 : 0;
    }
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(run.texts.back().text,
              "[SPACE] Ende               [K] Kreuze zeichnen an/aus    [S] Beschriftung an/aus");
}

// In mono the panel's colour 4 becomes 7 and the title's 14 becomes 15. The three labels get block
// characters in colour 0 at their own positions, the one for label 7 starting a pixel further
// left.
TEST(InductionScreen, MonoModelLabelsGetBlackBackings) {
    const ScreenRun run = RunInduction("", true);
    const PixelPoint l4 = Workbench().LabelPositions[4];
    const PixelPoint l5 = Workbench().LabelPositions[5];
    const PixelPoint l7 = Workbench().LabelPositions[7];
    EXPECT_TRUE(run.Drawn(l4.x, l4.y, 0, "██"));
    EXPECT_TRUE(run.Drawn(l5.x, l5.y, 0, "███"));
    EXPECT_TRUE(run.Drawn(l7.x - 1, l7.y, 0, "████████▌"));
    EXPECT_TRUE(run.Drawn(540, 240, 7, "    114"));
    EXPECT_TRUE(run.Drawn(5, 3, 15, "KELVANOR 2.0"));
}

} // namespace
