// The load-step screen through the headless backend: start picture, one run of each variant,
// keys that do nothing, leaving, a missing graphics screen, the animation and 200 runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "support/screen_run.h"
#include "transient/load_step_screen.h"

namespace {

// The screen opens its own graphics screen; the main loop's graphics wrapper is left out.
ScreenRun RunStep(LoadStepVariant variant, std::string_view script,
                  const HeadlessOptions& options = {}) {
    return RunScreenEntry([variant] { return RunLoadStep(variant); }, script,
                          {.openGraphics = false, .headless = options});
}

struct Extent {
    int minX = 10000, maxX = -1, minY = 10000, maxY = -1;
};

Extent ColorExtent(const ScreenRun& o, int color, int x1, int y1, int x2, int y2) {
    Extent e;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (o.Pixel(x, y) == color) {
                e.minX = std::min(e.minX, x);
                e.maxX = std::max(e.maxX, x);
                e.minY = std::min(e.minY, y);
                e.maxY = std::max(e.maxY, y);
            }
        }
    }
    return e;
}

// The inside of the torque chart's frame.
constexpr int TorqueLeft = 351, TorqueTop = 20, TorqueRight = 599, TorqueBottom = 142;

TEST(LoadStepScreen, StartPicture) {
    const struct {
        LoadStepVariant variant;
        const char* line2;
        const char* line3;
        int axisY;
        int timeLabelY;
    } rows[] = {
        {LoadStepVariant::Smaller, "Lastsprung ist kleiner als die max.", "Belasbarkeit", 143, 130},
        {LoadStepVariant::Larger, "Lastsprung ist größer als die max.", "Belastbarkeit", 110, 95},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line2);
        const ScreenRun o = RunStep(row.variant, "");
        EXPECT_EQ(o.code, 0);
        // Locus points at 0 and 90 degrees: (-ib, iw) = (-1.175, -0.147) and (11.718, 6.260).
        EXPECT_EQ(o.Pixel(77, 361), LightCyan);
        EXPECT_EQ(o.Pixel(348, 227), LightCyan);
        // Rotor line on the time axis of the current chart, 3 pixels high.
        for (const int x : {66, 102 - 20, 138}) {
            EXPECT_EQ(o.Pixel(x, 357), Yellow) << x;
            EXPECT_EQ(o.Pixel(x, 358), Yellow) << x;
            EXPECT_EQ(o.Pixel(x, 359), Yellow) << x;
        }
        EXPECT_EQ(o.Pixel(65, 358), White);
        EXPECT_EQ(o.Pixel(139, 358), White);
        // Voltage arrow up to y = 200 over the white y axis.
        EXPECT_EQ(o.Pixel(102, 200), LightGreen);
        EXPECT_EQ(o.Pixel(102, 280), LightGreen);
        EXPECT_EQ(o.Pixel(102, 199), White);
        EXPECT_TRUE(o.Drawn(72, 232, LightGreen, "Ua"));
        // Badge, headings and keys.
        EXPECT_EQ(o.Pixel(1, 1), Red);
        EXPECT_EQ(o.Pixel(0, 0), White);
        EXPECT_EQ(o.Pixel(103, 12), White);
        EXPECT_TRUE(o.Drawn(5, 3, Yellow, "KELVANOR 2.1"));
        EXPECT_TRUE(o.Drawn(5, 35, Yellow, "Einschwingverhalten beim Lastsprung"));
        EXPECT_TRUE(o.Drawn(5, 55, Yellow, row.line2));
        EXPECT_TRUE(o.Drawn(5, 70, Yellow, row.line3));
        EXPECT_TRUE(o.Drawn(20, 465, White, "[SPACE] zurück zum Hauptmenue "));
        EXPECT_TRUE(o.Drawn(300, 465, White, "[+] Einschwingverhalten an "));
        EXPECT_TRUE(o.Drawn(250, 430, White, "-iblind"));
        EXPECT_TRUE(o.Drawn(15, 250, White, "iwirk"));
        EXPECT_TRUE(o.Drawn(335, 10, White, "M"));
        EXPECT_TRUE(o.Drawn(610, row.timeLabelY, White, "t"));
        // Empty torque chart: axes and frame only.
        EXPECT_EQ(o.Pixel(475, row.axisY), White);
        EXPECT_EQ(o.Pixel(475, 19), White);
        EXPECT_EQ(o.Pixel(600, 80), White);
        EXPECT_EQ(o.Pixel(350, 80), White);
        EXPECT_EQ(o.Pixel(475, 143), White); // the time axis or the closed frame
        EXPECT_EQ(o.Pixel(475, 110), row.axisY == 110 ? White : Black);
        EXPECT_EQ(ColorExtent(o, Yellow, TorqueLeft, TorqueTop, TorqueRight, TorqueBottom).maxX,
                  -1);
        EXPECT_EQ(ColorExtent(o, LightRed, 0, 0, 639, 479).maxX, -1);
    }
}

struct Label {
    int y;
    const char* name;
    const char* unit;
};

// Rows -14 .. -7 of column 5.
constexpr Label Labels[] = {
    {218, "teta = ", " °"},  {233, "tetm = ", " kgm²"}, {248, "iw   = ", " A"},
    {263, "ib   = ", " A"},  {278, "Up   = ", " V"},    {293, "Ua   = ", " V"},
    {308, "Mw   = ", " Nm"}, {323, "omm  = ", " 1/s"},
};

void ExpectLabels(const ScreenRun& o, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < std::size(Labels); ++i) {
        SCOPED_TRACE(Labels[i].name);
        EXPECT_TRUE(o.Drawn(432, Labels[i].y, White, Labels[i].name));
        EXPECT_TRUE(o.Drawn(530, Labels[i].y, White, Labels[i].unit));
        if (!values[i].empty()) {
            EXPECT_EQ(o.LastTextAt(467, Labels[i].y, White), values[i]);
        }
    }
}

TEST(LoadStepScreen, OneRunOfTheSmallerStep) {
    const ScreenRun o = RunStep(LoadStepVariant::Smaller, "+");
    EXPECT_EQ(o.code, 0);
    ExpectLabels(o, {"   33.77", "  5000.0", "    6.80", "   -1.82", "    6.31", "    5.00",
                     "  -30.00", "   0.999"});
    EXPECT_TRUE(o.Drawn(20, 455, White, "[SPACE] zurück zum Hauptmenue "));
    std::string blot;
    for (int i = 0; i < 76; ++i) {
        blot += "█";
    }
    EXPECT_TRUE(o.Drawn(20, 465, Black, blot));
    EXPECT_EQ(ColorExtent(o, White, 20, 465, 627, 472).maxX, -1);
    // The trajectory ends at (-ib, iw) = (1.82, 6.80), inside the white circle of radius 3.
    EXPECT_EQ(o.Pixel(140, 215), LightRed);
    EXPECT_EQ(o.Pixel(143, 215), White);
    EXPECT_EQ(o.Pixel(137, 215), White);
    // The torque curve peaks near 33.4.
    const Extent torque = ColorExtent(o, Yellow, TorqueLeft, TorqueTop, TorqueRight, TorqueBottom);
    EXPECT_EQ(torque.minY, 43);
    EXPECT_EQ(torque.maxX, 599);
}

TEST(LoadStepScreen, OneRunOfTheLargerStep) {
    const ScreenRun o = RunStep(LoadStepVariant::Larger, "+");
    EXPECT_EQ(o.code, 0);
    ExpectLabels(o, {"   15247", "  5000.0", "    7.53", "  -19.14", "", "    5.00", "  -36.00",
                     " -0.0007"});
    // The torque swings between about -30 and 147 inside the frame.
    const Extent torque = ColorExtent(o, Yellow, TorqueLeft, TorqueTop, TorqueRight, TorqueBottom);
    EXPECT_EQ(torque.minY, 22);
    EXPECT_EQ(torque.maxY, 128);
    // The current leaves the chart: -ib reaches about 20.
    const Extent current = ColorExtent(o, LightRed, 0, 0, 639, 479);
    EXPECT_GE(current.maxX, 526);
    EXPECT_LE(current.maxX, 531);
}

TEST(LoadStepScreen, OtherKeysDoNothing) {
    for (const LoadStepVariant variant : {LoadStepVariant::Smaller, LoadStepVariant::Larger}) {
        const ScreenRun start = RunStep(variant, "");
        const ScreenRun startKeys = RunStep(variant, "xq{enter}-0");
        EXPECT_TRUE(start.picture == startKeys.picture);
        EXPECT_EQ(start.texts.size(), startKeys.texts.size());
        const ScreenRun run = RunStep(variant, "+");
        const ScreenRun runKeys = RunStep(variant, "a+{esc}1");
        EXPECT_TRUE(run.picture == runKeys.picture);
        EXPECT_EQ(run.texts.size(), runKeys.texts.size());
    }
}

TEST(LoadStepScreen, SpaceBarLeadsBackToTheMenu) {
    for (const char* script : {" ", "+ "}) {
        SCOPED_TRACE(script);
        const ScreenRun o = RunStep(LoadStepVariant::Smaller, script);
        EXPECT_EQ(o.code, 0);
        EXPECT_FALSE(GraphicsOpen());
        EXPECT_EQ(o.end, ScreenEnd::BackToMenu);
    }
}

TEST(LoadStepScreen, NoGraphicsScreenReturnsAtOnce) {
    HeadlessOptions options;
    options.noGraphics = true;
    const ScreenRun o = RunStep(LoadStepVariant::Larger, "{enter}", options);
    EXPECT_EQ(o.code, 0);
    EXPECT_TRUE(o.texts.empty());
    EXPECT_NE(ConsoleText().find("Graphik-Fehler : "), std::string::npos);
}

// A run plays over about 2.5 s of program time: stopped after one second, the torque curve
// has grown about 40 % of the chart width.
TEST(LoadStepScreen, RunIsAnimated) {
    HeadlessOptions options;
    options.maxSeconds = 1;
    const ScreenRun o = RunStep(LoadStepVariant::Smaller, "+", options);
    EXPECT_EQ(o.code, HeadlessTimeoutExitCode);
    const Extent torque = ColorExtent(o, Yellow, TorqueLeft, TorqueTop, TorqueRight, TorqueBottom);
    EXPECT_GT(torque.maxX, 420);
    EXPECT_LT(torque.maxX, 480);
}

// The time axis runs far past the 16-bit pixel range (t = 100000 is x = 50350): the second run
// draws its torque curve up to the screen's edge, every later run off the screen, and nothing
// wraps back into the picture.
TEST(LoadStepScreen, TwoHundredRunsStaySane) {
    HeadlessOptions options;
    options.maxSeconds = 100000;
    for (const LoadStepVariant variant : {LoadStepVariant::Smaller, LoadStepVariant::Larger}) {
        const ScreenRun two = RunStep(variant, "++");
        const ScreenRun many = RunStep(variant, std::string(200, '+'), options);
        EXPECT_EQ(many.code, 0);
        for (int y = 0; y <= 150; ++y) {
            for (int x = 340; x < ScreenWidth; ++x) {
                const int after = many.Pixel(x, y);
                if (variant == LoadStepVariant::Smaller) {
                    ASSERT_EQ(after, two.Pixel(x, y)) << x << ", " << y;
                } else if (after == Yellow) {
                    ASSERT_EQ(two.Pixel(x, y), Yellow) << x << ", " << y;
                }
            }
        }
        const std::string teta = many.LastTextAt(467, 218, White);
        EXPECT_EQ(teta.size(), 8u) << teta;
    }
}

} // namespace
