// The parts of the locus screens that both screens take: key ladders, the filling of texts, the
// current scale that keeps a range of tips in the diagram, and the data checks' refusals.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "platform/language.h"
#include "workbench/locus_screen.h"

namespace {

// Steps of 3 outside -5..4 (-4..5 on the way down), of 1 inside, limits +-10.
constexpr KeyLadder<int> Ladder = {
    .top = 10,
    .up = {Outside(-5, 4, 3), Below(5, 1)},
    .bottom = -10,
    .down = {Outside(-4, 5, 3), Anywhere(1)},
};

TEST(KeyLadder, StepsByTheFirstRungThatApplies) {
    const struct {
        bool raise;
        int from;
        bool changes;
        int to;
    } rows[] = {
        {true, 0, true, 1},    {true, 4, true, 5},       {true, 5, true, 8},
        {true, 8, true, 11},   {true, 10, false, 10},    {true, 11, false, 11},
        {true, -6, true, -3},  {true, -5, true, -4},     {false, 0, true, -1},
        {false, 5, true, 4},   {false, 6, true, 3},      {false, -4, true, -5},
        {false, -5, true, -8}, {false, -10, false, -10},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.raise ? "raise " : "lower ") << row.from);
        int value = row.from;
        EXPECT_EQ(row.raise ? Ladder.Raise(value) : Ladder.Lower(value), row.changes);
        EXPECT_EQ(value, row.to);
    }
}

TEST(KeyLadder, AValueNoRungCoversStays) {
    // Up only below 0, down only above 0: 0 itself moves neither way.
    constexpr KeyLadder<int> ladder = {
        .top = 10, .up = {Below(0, 1)}, .bottom = -10, .down = {Above(0, 1)}};
    int value = 0;
    EXPECT_FALSE(ladder.Raise(value));
    EXPECT_FALSE(ladder.Lower(value));
    EXPECT_EQ(value, 0);
    value = -1;
    EXPECT_TRUE(ladder.Raise(value));
    EXPECT_EQ(value, 0);
}

TEST(KeyLadder, ReachableWalksDownThenUp) {
    EXPECT_EQ(Ladder.Reachable(0), (std::vector<int>{0,  -1, -2, -3, -4, -5, -8, -11, -8, -5, -4,
                                                     -3, -2, -1, 0,  1,  2,  3,  4,   5,  8,  11}));
    // The values as stepped: three steps of 0.1 end a little above 0.3, where the walk stops.
    constexpr KeyLadder<Real> tenths = {
        .top = 0.3, .up = {Anywhere(0.1)}, .bottom = 0.0, .down = {Anywhere(0.1)}};
    const std::vector<Real> values = tenths.Reachable(0.0);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[1], 0.1);
    EXPECT_EQ(values[3], 0.1 + 0.1 + 0.1);
    EXPECT_GT(values[3], 0.3);
}

TEST(FillPlaces, PutsTheArgumentsInTheirPlaces) {
    const struct {
        const char* pattern;
        std::initializer_list<std::string> args;
        const char* filled;
    } rows[] = {
        {"a%1b%2c", {"X", "Y"}, "aXbYc"},
        {"%2 before %1", {"X", "Y"}, "Y before X"},
        {"%1-%2", {"X"}, "X-"},
        {"100% and %0", {"X"}, "100% and %0"},
        {"ends with %", {"X"}, "ends with %"},
        {"no places", {"X"}, "no places"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pattern);
        EXPECT_EQ(FillPlaces(row.pattern, row.args), row.filled);
    }
}

// One point of a range with the tip P4 at (h, v) (P2 and P3 at the origin).
LocusRangePoint PointWithTip(Real h, Real v, bool finite = true) {
    return {finite, {{{0.0, 0.0}, {0.0, 0.0}, {h, v}}}};
}

LocusRange Range(std::initializer_list<LocusRangePoint> points, Real largeViewShrink = 1.0) {
    return {largeViewShrink, points};
}

TEST(LocusCurrentScale, TheBuiltInScaleOrTheLargestSeriesValueThatFits) {
    const struct {
        const char* name;
        LocusRange range;
        Real builtIn;
        Real scale;
    } rows[] = {
        {"every tip at the origin", Range({PointWithTip(0.0, 0.0)}), 55.0, 55.0},
        // One unit to the right, on the origin's height: 100 + 2q <= 448 in the normal view and
        // 140 + 2.5q <= 448 in the large one, so q <= 123.2. The built-in 200 (400 pixels) is
        // too large; 200 pixels (q = 100) is the largest series value below it.
        {"to the right", Range({PointWithTip(-1.0, 0.0), PointWithTip(0.0, 0.0)}), 200.0, 100.0},
        // Three units to the right: q <= 41.07 (large view). 110 pixels (q = 55) is built in,
        // 100 pixels (q = 50) too many, 50 pixels (q = 25) fit.
        {"three units to the right", Range({PointWithTip(-3.0, 0.0)}), 55.0, 25.0},
        // The large view's tip shrunk to 0.7: 140 + 2.5 · 0.7 · 3q <= 448 holds for q = 55.
        {"three units, shrunk in the large view", Range({PointWithTip(-3.0, 0.0)}, 0.7), 55.0,
         55.0},
        // Upwards: 2 (q + 90) <= 370 in the normal view, 2.5 (q + 90) <= 387 in the large one.
        {"upwards", Range({PointWithTip(0.0, 1.0)}), 100.0, 50.0},
        {"a value that is not finite",
         Range({PointWithTip(0.0, 0.0), PointWithTip(0.0, 0.0, false)}), 55.0, 0.0},
        {"farther than any scale", Range({PointWithTip(-1e12, 0.0)}), 55.0, 0.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LocusCurrentScale(row.range, row.builtIn), row.scale);
    }
}

class LocusChecks : public testing::Test {
  protected:
    void SetUp() override { SetLanguage(Language::German); }
    void TearDown() override { ResetLanguage(); }
    std::string problem = "untouched";
    LocusCheck check{"Maschine", "nicht positiv", &problem};
};

Real Height(Real torque, Real largest) {
    return torque / largest / 2.0 + 0.5;
}

TEST_F(LocusChecks, CurveRefusesInTheOrderFiniteThenPositiveThenOnTheChart) {
    std::array<Real, TablePointCount> torques{};
    torques.fill(0.5);
    EXPECT_TRUE(CheckLocusCurve(check, "Punkt", torques, 1.0, Height));
    EXPECT_EQ(problem, "untouched");

    EXPECT_FALSE(CheckLocusCurve(check, "Punkt", torques, 0.0, Height));
    EXPECT_EQ(problem, "Maschine, Punkt: nicht positiv");

    torques[20] = 1.5; // at the height 1.25
    EXPECT_FALSE(CheckLocusCurve(check, "Punkt", torques, 1.0, Height));
    EXPECT_EQ(problem, "Maschine, Punkt: die Kennlinie verlässt ihr Diagramm");

    // A torque that is not finite is named first, even where the largest is not positive.
    torques[3] = std::numeric_limits<Real>::quiet_NaN();
    EXPECT_FALSE(CheckLocusCurve(check, "Punkt", torques, 0.0, Height));
    EXPECT_EQ(problem, "Maschine, Punkt: das Moment ist nicht endlich");
}

TEST_F(LocusChecks, RangeNamesTheFirstPointThatCannotBeShown) {
    const auto pointText = [](std::size_t i) { return "Punkt " + std::to_string(i); };
    const LocusRange fitting = Range({PointWithTip(0.0, 0.0), PointWithTip(-3.0, 0.0)});
    EXPECT_TRUE(CheckLocusRange(check, fitting, 55.0, pointText));
    EXPECT_EQ(problem, "untouched");

    const LocusRange notFinite = Range({PointWithTip(0.0, 0.0), PointWithTip(0.0, 0.0),
                                        PointWithTip(-1e12, 0.0), PointWithTip(0.0, 0.0, false)});
    EXPECT_FALSE(CheckLocusRange(check, notFinite, 55.0, pointText));
    EXPECT_EQ(problem, "Maschine, Punkt 3: der Strom ist nicht endlich");

    const LocusRange tooFar =
        Range({PointWithTip(0.0, 0.0), PointWithTip(-1e12, 0.0), PointWithTip(1e12, 0.0)});
    EXPECT_FALSE(CheckLocusRange(check, tooFar, 55.0, pointText));
    EXPECT_EQ(problem, "Maschine, Punkt 1: die Zeiger passen bei keinem Maßstab in das Diagramm");
}

} // namespace
