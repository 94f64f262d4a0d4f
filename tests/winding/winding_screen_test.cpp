// The winding screen run in-process on the headless backend: the slot strip, the layout, the
// curves at the start, the key rules of the movement, the Fourier table on the console, the
// way back to the menu, and the report of an unreadable file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "session/shared_state.h"
#include "winding/winding_screen.h"
#include "winding_test_support.h"

namespace {

struct ScreenRun {
    int code = -1;
    bool returned = false; // the screen came back by itself
};

ScreenRun RunScreen(const char* fileName, const std::string& script, HeadlessOptions options = {}) {
    InstallHeadlessBackend(options);
    ResetGraphics();
    ResetConsole();
    SetTextLogging(true);
    std::string error;
    EXPECT_TRUE(AppendKeyScript(script, &error)) << error;
    static const char* name = nullptr;
    static bool returned = false;
    name = fileName;
    returned = false;
    LastKey = 'q';
    ScreenRun run;
    run.code = RunProgram([] {
        ShowWindingAnalysis(name);
        returned = true;
    });
    run.returned = returned;
    return run;
}

std::vector<std::uint8_t> Picture() {
    return std::vector<std::uint8_t>(FrameBuffer(), FrameBuffer() + ScreenWidth * ScreenHeight);
}

bool HasText(int x, int y, const std::string& text) {
    const auto& texts = DrawnTexts();
    return std::any_of(texts.begin(), texts.end(),
                       [&](const DrawnText& t) { return t.x == x && t.y == y && t.text == text; });
}

std::string ConsoleLine(int row) {
    std::string line;
    for (int col = 0; col < ConsoleColumns; ++col) {
        line += static_cast<char>(GetCell(row, col).ch);
    }
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

class ShippedScreenTest : public testing::Test {
  protected:
    WorkingDirectory inData{ShippedDataDir()};
};

// The codes of SPSZW2.DAT, slots 1 to 24.
const int spszw2Upper[24] = {1, 1, -3, -3, 2, 2, -1, -1, 3, 3, -2, -2,
                             1, 1, -3, -3, 2, 2, -1, -1, 3, 3, -2, -2};
const int spszw2Lower[24] = {1, -3, -3, 2, 2, -1, -1, 3, 3, -2, -2, 1,
                             1, -3, -3, 2, 2, -1, -1, 3, 3, -2, -2, 1};

TEST_F(ShippedScreenTest, SlotStripAndLayout) {
    const ScreenRun run = RunScreen("SPSZW2.DAT", "");
    EXPECT_EQ(run.code, 0);
    ASSERT_TRUE(GraphicsOpen());
    const int phaseColor[4] = {0, 14, 12, 11};
    for (int i = 1; i <= 24; ++i) {
        SCOPED_TRACE(i);
        const int x = 25 * (i - 1);
        const int a = spszw2Upper[i - 1];
        const int b = spszw2Lower[i - 1];
        EXPECT_TRUE(HasText(x + 10, 10, (a < 0 ? "-" : " ") + std::to_string(std::abs(a))));
        EXPECT_TRUE(HasText(x + 10, 31, (b < 0 ? "-" : " ") + std::to_string(std::abs(b))));
        const std::string number = std::to_string(i);
        EXPECT_TRUE(HasText(x + 3, 52, std::string(3 - number.size(), ' ') + number));
        // Checkerboard anchored to the screen: pixels with an even x + y carry the phase
        // colour, the others stay black.
        const int px = x + 6 + (x % 2); // even
        EXPECT_EQ(GetPixel(px, 6), phaseColor[std::abs(a)]);
        EXPECT_EQ(GetPixel(px + 1, 6), 0);
        EXPECT_EQ(GetPixel(px + 1, 23), phaseColor[std::abs(a)]);
        EXPECT_EQ(GetPixel(px, 28), phaseColor[std::abs(b)]);
        EXPECT_EQ(GetPixel(px, 29), 0);
        EXPECT_EQ(GetPixel(px + 15, 43), phaseColor[std::abs(b)]);
    }
    // Slot dividers (3 pixels wide) and the layer divider.
    EXPECT_EQ(GetPixel(2, 30), 15);
    EXPECT_EQ(GetPixel(28, 30), 15);
    EXPECT_EQ(GetPixel(10, 25), 15);
    EXPECT_TRUE(HasText(20, 385, "Datensatz:"));
    EXPECT_TRUE(HasText(120, 385, "SPSZW2.DAT"));
    EXPECT_TRUE(HasText(20, 400, "Schleifenwicklung 2p=4, q=2, Spulenweite 5/6 (gesehnt)"));
    EXPECT_TRUE(HasText(20, 420, "grün = FELD-, "));
    EXPECT_TRUE(HasText(180, 440, "[+] Kurvenbewegung an "));
    EXPECT_TRUE(HasText(20, 455, "[b] Fourierkoeffizienten für zuletzt berechnete Verteilung "));
    // Angle 0: slot 1 carries (1 + 1) / 2 = 1 (y 212), slot 2 (1 + 0.5) / 2 = 0.75 (y 228); the
    // staircase is a 3-pixel red line.
    EXPECT_EQ(GetPixel(12, 211), 12);
    EXPECT_EQ(GetPixel(12, 213), 12);
    EXPECT_EQ(GetPixel(12, 209), 0);
    EXPECT_EQ(GetPixel(37, 228), 12);
    EXPECT_EQ(GetPixel(25, 220), 12);
}

TEST_F(ShippedScreenTest, FourierTableAtTheStart) {
    const ScreenRun run = RunScreen("SPSZW2.DAT", "b");
    EXPECT_EQ(run.code, 0);
    EXPECT_FALSE(GraphicsOpen());
    const char* expected[] = {
        "    nu      anu       bnu      Stromb.    Feld    Jochfl.",
        "",
        "     2     0.891     0.239     0.922     0.461     0.231",
        "    10     0.013     0.048     0.049     0.005     0.000",
        "    14    -0.009     0.034     0.035     0.003     0.000",
        "    22    -0.081     0.022     0.084     0.004     0.000",
        "    26     0.069     0.018     0.071     0.003     0.000",
        "    34     0.004     0.014     0.015     0.000     0.000",
        "    38    -0.003     0.013     0.013     0.000     0.000",
        "    46    -0.039     0.010     0.040     0.001     0.000",
        "    50     0.036     0.010     0.037     0.001     0.000",
        "",
    };
    for (int row = 0; row < 12; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(ConsoleLine(row), expected[row]);
    }
    EXPECT_EQ(GetCell(2, 5).color, 11);
    EXPECT_EQ(CursorRow(), 10);
}

TEST_F(ShippedScreenTest, KeyLeavingTheTableStaysWithTheScreen) {
    const ScreenRun run = RunScreen("DAHL1.DAT", "b ");
    EXPECT_TRUE(run.returned);
    EXPECT_EQ(LastKey, 0);
    EXPECT_FALSE(GraphicsOpen());
    EXPECT_EQ(ConsoleLine(2), "     4     0.413     0.716     0.827     0.207     0.052");
}

TEST_F(ShippedScreenTest, SpaceBarReturnsToTheMenu) {
    for (const char* script : {" ", "x ", "+{wait:300} "}) {
        SCOPED_TRACE(script);
        const ScreenRun run = RunScreen("SPSZW3.DAT", script);
        EXPECT_TRUE(run.returned);
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(LastKey, 0);
        EXPECT_FALSE(GraphicsOpen());
    }
}

TEST_F(ShippedScreenTest, ReturnHaltsTheMovementAndPlusResumesIt) {
    RunScreen("DAHL4.DAT", "");
    const auto start = Picture();
    RunScreen("DAHL4.DAT", "+{wait:500}{enter}{wait:500}");
    const auto halted = Picture();
    EXPECT_TRUE(HasText(180, 440, "[RETURN] Kurvenbewegung aus "));
    RunScreen("DAHL4.DAT", "+{wait:500}{enter}{wait:3000}");
    EXPECT_EQ(Picture(), halted) << "the curves kept moving after Return";
    EXPECT_NE(halted, start);
    const int curvePixels = static_cast<int>(std::count_if(halted.begin() + 226 * ScreenWidth,
                                                           halted.begin() + 380 * ScreenWidth,
                                                           [](std::uint8_t c) { return c != 0; }));
    EXPECT_GT(curvePixels, 1000) << "the halted curves are visible";
    RunScreen("DAHL4.DAT", "+{wait:500}{enter}{wait:500}+{wait:500}");
    EXPECT_NE(Picture(), halted) << "'+' did not resume the movement";
}

TEST_F(ShippedScreenTest, EndOfThePeriod) {
    const ScreenRun run = RunScreen("DAHL2.DAT", "+{wait:40000}");
    EXPECT_FALSE(run.returned);
    ASSERT_TRUE(GraphicsOpen());
    EXPECT_TRUE(HasText(180, 440, "ACHTUNG: Spulenumlauf beendet "));
    const auto end = Picture();
    const int curvePixels = static_cast<int>(std::count_if(end.begin() + 226 * ScreenWidth,
                                                           end.begin() + 380 * ScreenWidth,
                                                           [](std::uint8_t c) { return c != 0; }));
    EXPECT_GT(curvePixels, 1000) << "the curves of 360 degrees stand";
    // Other keys are ignored there; '+' ends the screen.
    const ScreenRun ended = RunScreen("DAHL2.DAT", "+{wait:40000}x+");
    EXPECT_TRUE(ended.returned);
    EXPECT_EQ(LastKey, 0);
}

TEST(WindingScreenTest, FlatCurvesAndHeaderOnlyForAnEmptyWinding) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    std::string zeros;
    for (int i = 0; i < 25; ++i) {
        zeros += " 0";
    }
    dir.Write("NULL.DAT", "Kopf\r\n" + zeros + "\r\n" + zeros + "\r\nLeer\r\n");
    RunScreen("NULL.DAT", "");
    // Three XOR lines at y 275: 12 ^ 10 ^ 3 = 5.
    for (const int y : {274, 275, 276}) {
        EXPECT_EQ(GetPixel(12, y), 5);
        EXPECT_EQ(GetPixel(312, y), 5);
    }
    EXPECT_EQ(GetPixel(12, 273), 0);
    EXPECT_EQ(GetPixel(12, 277), 0);
    RunScreen("NULL.DAT", "b");
    EXPECT_EQ(ConsoleLine(0), "    nu      anu       bnu      Stromb.    Feld    Jochfl.");
    for (int row = 1; row < ConsoleRows; ++row) {
        EXPECT_EQ(ConsoleLine(row), "");
    }
}

TEST(WindingScreenTest, CodesOutsideThePhaseCodesAreMarked) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    std::string zeros;
    for (int i = 0; i < 23; ++i) {
        zeros += " 0";
    }
    dir.Write("ANDERS.DAT", "Kopf\r\n1.5 -0" + zeros + "\r\n-7 12" + zeros + "\r\nT\r\n");
    RunScreen("ANDERS.DAT", "");
    EXPECT_TRUE(HasText(10, 10, " 2"));
    EXPECT_TRUE(HasText(35, 10, " 0"));
    EXPECT_TRUE(HasText(10, 31, "-7"));
    EXPECT_TRUE(HasText(35, 31, "12"));
    EXPECT_EQ(GetPixel(6, 6), 13);
    EXPECT_EQ(GetPixel(7, 6), 0);
    EXPECT_EQ(GetPixel(6, 28), 13);
    EXPECT_EQ(GetPixel(31, 29), 13);
    EXPECT_EQ(GetPixel(31, 6), 0);
}

TEST(WindingScreenTest, UnreadableFileIsReportedBeforeGraphics) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    dir.Write("DAHL3.DAT", "Kopf\r\n1 2 3\r\n4 5\r\n6 x\r\n");
    const struct {
        const char* fileName;
        const char* message;
    } cases[] = {
        {"DAHL3.DAT", "DAHL3.DAT, Zeile 4: Zahl erwartet, gefunden \"x\""},
        {"FEHLT.DAT", "FEHLT.DAT: Datei nicht gefunden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        RunScreen(c.fileName, "");
        EXPECT_EQ(ConsoleLine(0).substr(0, std::strlen(c.message)), c.message);
        EXPECT_EQ(GetCell(0, 0).color, 11);
        EXPECT_FALSE(GraphicsOpen());
        const auto picture = Picture();
        EXPECT_TRUE(std::all_of(picture.begin(), picture.end(), [](std::uint8_t p) {
            return p == 0;
        })) << "graphics were drawn";
        const ScreenRun run = RunScreen(c.fileName, "a");
        EXPECT_TRUE(run.returned);
        EXPECT_EQ(LastKey, 0);
    }
}

TEST(WindingScreenTest, NoGraphicsScreenReturnsToTheMenu) {
    const WorkingDirectory inData(ShippedDataDir());
    HeadlessOptions options;
    options.noGraphics = true;
    const ScreenRun run = RunScreen("SPSZW2.DAT", "{enter}", options);
    EXPECT_TRUE(run.returned);
    EXPECT_EQ(LastKey, 0);
    EXPECT_NE(ConsoleText().find("Graphik-Fehler : "), std::string::npos);
}

} // namespace
