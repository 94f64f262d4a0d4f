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
#include "platform/data_tables.h"
#include "platform/graph.h"
#include "platform/text.h"
#include "support/screen_run.h"
#include "winding/winding_screen.h"
#include "winding_test_support.h"

namespace {

// The screen opens its own graphics screen.
ScreenRun RunWinding(const char* fileName, const std::string& script,
                     const HeadlessOptions& options = {}) {
    return RunScreenEntry([fileName] { return ShowWindingAnalysis(fileName); }, script,
                          {.openGraphics = false, .headless = options});
}

// A slot code as the strip shows it: its sign ("-" or a blank) and its magnitude. Built by
// appending (GCC 12 at -O3 warns falsely about a literal + std::string).
std::string SignedCode(int code) {
    std::string text = code < 0 ? "-" : " ";
    // The sign is already in place, so the magnitude is appended without one: -3 gives "-3", 2
    // gives " 2", 0 gives " 0". This suits one-digit codes; 12 would give " 12", while the strip
    // is expected to show "12".
    text += std::to_string(std::abs(code));
    return text;
}

// Reads one console row, counted from 0, out of the character cells and cuts the blanks that fill
// it up to the full width. A blank row becomes "", so expected texts need no padding.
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

// The member changes into the data folder before the test body runs and back again when the
// fixture is destroyed, so the tests can pass bare file names.
class ShippedScreenTest : public testing::Test {
  protected:
    WorkingDirectory inData{ShippedDataDir()};
};

// The codes of SPSZW2.DAT, slots 1 to 24.
const int spszw2Upper[24] = {1, 1, -3, -3, 2, 2, -1, -1, 3, 3, -2, -2,
                             1, 1, -3, -3, 2, 2, -1, -1, 3, 3, -2, -2};
// This is the upper layer moved one slot to the left, with slot 24 wrapping to slot 1. The pole
// pitch is 24 / 4 = 6 slots and the coil span 5/6 of it, hence one slot less.
const int spszw2Lower[24] = {1, -3, -3, 2, 2, -1, -1, 3, 3, -2, -2, 1,
                             1, -3, -3, 2, 2, -1, -1, 3, 3, -2, -2, 1};

TEST_F(ShippedScreenTest, SlotStripAndLayout) {
    const ScreenRun run = RunWinding("SPSZW2.DAT", "");
    EXPECT_EQ(run.code, 0);
    ASSERT_TRUE(GraphicsOpen());
    // Indexed by the magnitude of a code: the sign changes the text of a slot, not its colour.
    const int phaseColor[4] = {0, 14, 12, 11};
    for (int i = 1; i <= 24; ++i) {
        SCOPED_TRACE(i);
        const int x = 25 * (i - 1);
        const int a = spszw2Upper[i - 1];
        const int b = spszw2Lower[i - 1];
        EXPECT_TRUE(run.Drawn(x + 10, 10, SignedCode(a)));
        EXPECT_TRUE(run.Drawn(x + 10, 31, SignedCode(b)));
        const std::string number = std::to_string(i);
        // Slot numbers are right-aligned in three characters: slot 7 is "  7", slot 24 is " 24".
        EXPECT_TRUE(run.Drawn(x + 3, 52, std::string(3 - number.size(), ' ') + number));
        // Checkerboard anchored to the screen: pixels with an even x + y carry the phase
        // colour, the others stay black.
        const int px = x + 6 + (x % 2); // even
        // Slot 2 has x = 25 and px = 32: (32, 6) has the even sum 38 and is coloured, (33, 6) is
        // black, (33, 23) has the sum 56 and is coloured again. Without rounding px up to even,
        // the expectations would swap from slot to slot.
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
    EXPECT_TRUE(run.Drawn(20, 385, "Datensatz:"));
    EXPECT_TRUE(run.Drawn(120, 385, "SPSZW2.DAT"));
    EXPECT_TRUE(run.Drawn(20, 400, "Schleifenwicklung 2p=4, q=2, Spulenweite 5/6 (gesehnt)"));
    EXPECT_TRUE(run.Drawn(20, 420, "grün = FELD-, "));
    EXPECT_TRUE(run.Drawn(180, 440, "[+] Kurvenbewegung an "));
    EXPECT_TRUE(run.Drawn(20, 455, "[b] Fourierkoeffizienten für zuletzt berechnete Verteilung "));
    // Angle 0: slot 1 carries (1 + 1) / 2 = 1 (y 212), slot 2 (1 + 0.5) / 2 = 0.75 (y 228); the
    // staircase is a 3-pixel red line.
    EXPECT_EQ(GetPixel(12, 211), 12);
    EXPECT_EQ(GetPixel(12, 213), 12);
    EXPECT_EQ(GetPixel(12, 209), 0);
    // Slot 2 holds codes 1 and -3. Phase 3 carries -0.5 at angle 0, so its reversed side adds
    // +0.5. With the zero line at y 275 and 63 pixels per unit, 0.75 lies at 275 - 47.25, rounded
    // to 228.
    EXPECT_EQ(GetPixel(37, 228), 12);
    // The riser of the staircase at the border of slots 1 and 2, between y 212 and y 228.
    EXPECT_EQ(GetPixel(25, 220), 12);
}

TEST_F(ShippedScreenTest, FourierTableAtTheStart) {
    const ScreenRun run = RunWinding("SPSZW2.DAT", "b");
    EXPECT_EQ(run.code, 0);
    EXPECT_FALSE(GraphicsOpen());
    // Stromb. is the root of anu² + bnu², Feld is that divided by nu, and Jochfl. is Feld divided
    // by nu again. For nu = 2: 0.922, 0.922 / 2 = 0.461, 0.461 / 2 = 0.231 after rounding.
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
    // The cursor stays on the row of the last order, 50; no line feed follows it.
    EXPECT_EQ(CursorRow(), 10);
}

TEST_F(ShippedScreenTest, KeyLeavingTheTableStaysWithTheScreen) {
    const ScreenRun run = RunWinding("DAHL1.DAT", "b ");
    EXPECT_TRUE(run.returned);
    EXPECT_EQ(run.end, ScreenEnd::BackToMenu);
    EXPECT_FALSE(GraphicsOpen());
    EXPECT_EQ(ConsoleLine(2), "     4     0.413     0.716     0.827     0.207     0.052");
}

TEST_F(ShippedScreenTest, SpaceBarReturnsToTheMenu) {
    for (const char* script : {" ", "x ", "+{wait:300} "}) {
        SCOPED_TRACE(script);
        const ScreenRun run = RunWinding("SPSZW3.DAT", script);
        EXPECT_TRUE(run.returned);
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.end, ScreenEnd::BackToMenu);
        EXPECT_FALSE(GraphicsOpen());
    }
}

TEST_F(ShippedScreenTest, ReturnHaltsTheMovementAndPlusResumesIt) {
    ScreenRun run = RunWinding("DAHL4.DAT", "");
    const auto start = run.picture;
    run = RunWinding("DAHL4.DAT", "+{wait:500}{enter}{wait:500}");
    const auto halted = run.picture;
    EXPECT_TRUE(run.Drawn(180, 440, "[RETURN] Kurvenbewegung aus "));
    // A fresh run with a longer wait after Return must end in the same picture. This relies on the
    // same script bringing the curves to the same angle in every run.
    run = RunWinding("DAHL4.DAT", "+{wait:500}{enter}{wait:3000}");
    EXPECT_EQ(run.picture, halted) << "the curves kept moving after Return";
    EXPECT_NE(halted, start);
    // The picture is stored row by row, so this counts the pixels that are not black in rows 226
    // to 379. Equal pictures alone would also pass if the halt had left the curves erased.
    const int curvePixels = static_cast<int>(std::count_if(halted.begin() + 226 * ScreenWidth,
                                                           halted.begin() + 380 * ScreenWidth,
                                                           [](std::uint8_t c) { return c != 0; }));
    EXPECT_GT(curvePixels, 1000) << "the halted curves are visible";
    run = RunWinding("DAHL4.DAT", "+{wait:500}{enter}{wait:500}+{wait:500}");
    EXPECT_NE(run.picture, halted) << "'+' did not resume the movement";
}

TEST_F(ShippedScreenTest, EndOfThePeriod) {
    const ScreenRun run = RunWinding("DAHL2.DAT", "+{wait:40000}");
    EXPECT_FALSE(run.returned);
    ASSERT_TRUE(GraphicsOpen());
    EXPECT_TRUE(run.Drawn(180, 440, "ACHTUNG: Spulenumlauf beendet "));
    const auto end = run.picture;
    const int curvePixels = static_cast<int>(std::count_if(end.begin() + 226 * ScreenWidth,
                                                           end.begin() + 380 * ScreenWidth,
                                                           [](std::uint8_t c) { return c != 0; }));
    EXPECT_GT(curvePixels, 1000) << "the curves of 360 degrees stand";
    // Other keys are ignored there; '+' ends the screen.
    const ScreenRun ended = RunWinding("DAHL2.DAT", "+{wait:40000}x+");
    EXPECT_TRUE(ended.returned);
    EXPECT_EQ(ended.end, ScreenEnd::BackToMenu);
}

TEST(WindingScreenTest, FlatCurvesAndHeaderOnlyForAnEmptyWinding) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    std::string zeros;
    for (int i = 0; i < 25; ++i) {
        zeros += " 0";
    }
    dir.Write("NULL.DAT", "Kopf\r\n" + zeros + "\r\n" + zeros + "\r\nLeer\r\n");
    ScreenRun run = RunWinding("NULL.DAT", "");
    // Three XOR lines at y 275: 12 ^ 10 ^ 3 = 5.
    for (const int y : {274, 275, 276}) {
        EXPECT_EQ(GetPixel(12, y), 5);
        EXPECT_EQ(GetPixel(312, y), 5);
    }
    EXPECT_EQ(GetPixel(12, 273), 0);
    EXPECT_EQ(GetPixel(12, 277), 0);
    // No coil side, no winding factor and no pole pairs.
    ASSERT_NE(FindDataTable("wickelfaktoren"), nullptr);
    EXPECT_TRUE(FindDataTable("wickelfaktoren")->rows.empty());
    for (const auto& row : FindDataTable("werte")->rows) {
        EXPECT_NE(row.at(0).text, "Polpaarzahl p");
    }
    run = RunWinding("NULL.DAT", "b");
    EXPECT_EQ(ConsoleLine(0), "    nu      anu       bnu      Stromb.    Feld    Jochfl.");
    for (int row = 1; row < ConsoleRows; ++row) {
        EXPECT_EQ(ConsoleLine(row), "");
    }
}

TEST(WindingScreenTest, CodesOutsideThePhaseCodesAreMarked) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    std::string zeros;
    for (int i = 0; i < 22; ++i) {
        zeros += " 0";
    }
    dir.Write("ANDERS.DAT", "Kopf\r\n1.5 -0" + zeros + " 1.5\r\n-7 12" + zeros + " -7\r\nT\r\n");
    const ScreenRun run = RunWinding("ANDERS.DAT", "");
    EXPECT_TRUE(run.Drawn(10, 10, " 2"));
    EXPECT_TRUE(run.Drawn(35, 10, " 0"));
    EXPECT_TRUE(run.Drawn(10, 31, "-7"));
    EXPECT_TRUE(run.Drawn(35, 31, "12"));
    EXPECT_EQ(GetPixel(6, 6), 13);
    EXPECT_EQ(GetPixel(7, 6), 0);
    EXPECT_EQ(GetPixel(6, 28), 13);
    EXPECT_EQ(GetPixel(31, 29), 13);
    EXPECT_EQ(GetPixel(31, 6), 0);
}

std::string Codes(const std::vector<int>& codes) {
    std::string out;
    for (const int code : codes) {
        out += ' ';
        out += std::to_string(code);
    }
    return out;
}

// A data file of the two layers' 24 codes; slot 25 repeats slot 1.
std::string WindingFile(std::vector<int> upper, std::vector<int> lower) {
    upper.push_back(upper[0]);
    lower.push_back(lower[0]);
    return "Kopf\r\n" + Codes(upper) + "\r\n" + Codes(lower) + "\r\nTitel\r\n";
}

std::vector<int> Repeated(const std::vector<int>& period, int times) {
    std::vector<int> out;
    for (int i = 0; i < times; ++i) {
        out.insert(out.end(), period.begin(), period.end());
    }
    return out;
}

// The orders 1..50 that keep the rule.
template <typename Rule> std::vector<int> OrdersWhere(Rule rule) {
    std::vector<int> orders;
    for (int nu = 1; nu <= 50; ++nu) {
        if (rule(nu)) {
            orders.push_back(nu);
        }
    }
    return orders;
}

// 'b' for the table, then a key for each further page. Built by appending (GCC 12 at -O3 warns
// falsely about a literal + std::string).
std::string TableKeys(int pageKeys) {
    std::string keys = "b";
    keys.append(static_cast<std::size_t>(pageKeys), 'x');
    return keys;
}

const char* const FourierHeadGerman = "    nu      anu       bnu      Stromb.    Feld    Jochfl.";

// A Fourier table longer than the console is shown in pages: the head and a blank line on
// every page, 22 rows under them, and on the console's last line the page and what a key does;
// a key shows the next page, and the key after the last page leaves the screen. A table of 23
// rows still fits under its head and stands as before, without a page line. The orders come
// from the windings' symmetry: a slot pitch wide staircase has no harmonics of orders 24 and
// 48; a winding that repeats after 12 slots has even orders only, one whose second half is
// its first reversed odd orders only.
TEST(WindingScreenTest, LongFourierTableIsShownInPages) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    const std::vector<int> empty(24, 0);
    std::vector<int> single = empty;
    single[0] = 1;
    std::vector<int> opposite = single;
    opposite[12] = -1;
    // SPSZW2.DAT with the upper coil side of slots 6 and 18 taken out.
    const std::vector<int> twelveUpper = Repeated({1, 1, -3, -3, 2, 0, -1, -1, 3, 3, -2, -2}, 2);
    const std::vector<int> twelveLower = Repeated({1, -3, -3, 2, 2, -1, -1, 3, 3, -2, -2, 1}, 2);
    const auto notStaircaseZero = [](int nu) { return nu != 24 && nu != 48; };
    const struct {
        const char* fileName;
        std::string content;
        std::vector<int> orders;
        int pages; // 0: not paged
    } cases[] = {
        {"EINS.DAT", WindingFile(single, empty), OrdersWhere(notStaircaseZero), 3},
        {"GEGEN.DAT", WindingFile(opposite, empty), OrdersWhere([](int nu) { return nu % 2 == 1; }),
         2},
        {"ZWOELF.DAT", WindingFile(twelveUpper, twelveLower),
         OrdersWhere([&](int nu) { return nu % 2 == 0 && notStaircaseZero(nu); }), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        dir.Write(c.fileName, c.content);
        const int shownPages = std::max(c.pages, 1);
        const int perPage = c.pages == 0 ? 23 : 22;
        for (int page = 1; page <= shownPages; ++page) {
            SCOPED_TRACE(page);
            const ScreenRun run = RunWinding(c.fileName, TableKeys(page - 1));
            ASSERT_FALSE(run.returned);
            EXPECT_EQ(ConsoleLine(0), FourierHeadGerman);
            EXPECT_EQ(ConsoleLine(1), "");
            const std::size_t first = static_cast<std::size_t>((page - 1) * perPage);
            const std::size_t rows = std::min<std::size_t>(perPage, c.orders.size() - first);
            for (std::size_t r = 0; r < rows; ++r) {
                const std::string line = ConsoleLine(2 + static_cast<int>(r));
                EXPECT_EQ(line.substr(0, 6), FormatInt(c.orders[first + r], 6)) << line;
                EXPECT_EQ(line.size(), 56u) << line;
            }
            for (int row = 2 + static_cast<int>(rows); row < ConsoleRows - 1; ++row) {
                EXPECT_EQ(ConsoleLine(row), "") << row;
            }
            if (c.pages == 0) {
                EXPECT_EQ(rows, 23u);
                EXPECT_EQ(CursorRow(), 24);
                continue;
            }
            std::string pageText = "Seite ";
            pageText += std::to_string(page);
            pageText += " von ";
            pageText += std::to_string(c.pages);
            EXPECT_EQ(ConsoleLine(ConsoleRows - 1),
                      pageText + (page < c.pages ? ": weiter mit einer beliebigen Taste."
                                                 : ": Ende mit einer beliebigen Taste."));
            EXPECT_EQ(GetCell(ConsoleRows - 1, 0).color, 11);
        }
        const ScreenRun left = RunWinding(c.fileName, TableKeys(shownPages));
        EXPECT_TRUE(left.returned);
        EXPECT_EQ(left.end, ScreenEnd::BackToMenu);
        EXPECT_FALSE(GraphicsOpen());
    }
}

// The chart spans -2..2 (y 400 to 150) for the shipped windings. Curves that reach further, such
// as the yoke flux of a two-pole winding, get the first range of the 1-2-5 series beyond it at
// which they stay between the slot numbers and the legend, told above the chart, over the whole
// period: before it, during the movement and at its end.
TEST(WindingScreenTest, CurvesThatNeedMoreRoomGetAWiderRange) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    // Two poles, q = 4: one layer (yoke flux up to 3.5), and two layers with coil pitch 10 of
    // 12 slots (up to 6.75).
    const std::vector<int> belts = {1,  1,  1,  1,  -3, -3, -3, -3, 2,  2,  2,  2,
                                    -1, -1, -1, -1, 3,  3,  3,  3,  -2, -2, -2, -2};
    std::vector<int> lower(24, 0);
    for (int i = 0; i < 24; ++i) {
        lower[static_cast<std::size_t>((i + 10) % 24)] = -belts[static_cast<std::size_t>(i)];
    }
    dir.Write("EINSCHICHT.DAT", WindingFile(belts, std::vector<int>(24, 0)));
    dir.Write("ZWEIPOL.DAT", WindingFile(belts, lower));
    const struct {
        const char* fileName;
        const char* note;
        int topMost; // the highest curve pixel at the start lies at or above this y
    } cases[] = {
        // At angle 0 the yoke flux's crest 3.5 is at y 400 - Round(8.5 * 25) = 187 (±5) and
        // 6.75 at y 400 - Round(16.75 * 12.5) = 191 (±10); 3 pixels thick.
        {"EINSCHICHT.DAT", "Kurvenbereich ±5 statt ±2", 187},
        {"ZWEIPOL.DAT", "Kurvenbereich ±10 statt ±2", 191},
    };
    // A curve pixel: neither black nor the white of the texts and lines.
    const auto curvePixels = [](const ScreenRun& run, int top, int bottom) {
        int count = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                count += run.Pixel(x, y) != 0 && run.Pixel(x, y) != 15 ? 1 : 0;
            }
        }
        return count;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        for (const char* script : {"", "+{wait:4000}{enter}", "+{wait:40000}"}) {
            SCOPED_TRACE(script);
            const ScreenRun run = RunWinding(c.fileName, script);
            ASSERT_TRUE(GraphicsOpen());
            EXPECT_TRUE(run.Drawn(20, 136, White, c.note));
            // Below the slot numbers and above the chart's top, and from the chart's bottom
            // down into the legend, no curve is drawn.
            EXPECT_EQ(curvePixels(run, 64, 148), 0);
            EXPECT_EQ(curvePixels(run, 402, ScreenHeight - 1), 0);
            EXPECT_GT(curvePixels(run, 226, 380), 1000) << "the curves are drawn";
        }
        const ScreenRun start = RunWinding(c.fileName, "");
        EXPECT_GT(curvePixels(start, 149, c.topMost), 0) << "the range is wider than needed";
        EXPECT_EQ(curvePixels(start, 149, c.topMost - 3), 0) << "the range is not as given";
    }
}

TEST_F(ShippedScreenTest, ShippedWindingsKeepTheBuiltInRange) {
    const char* files[] = {"DAHL1.DAT", "DAHL2.DAT",  "DAHL3.DAT",
                           "DAHL4.DAT", "SPSZW2.DAT", "SPSZW3.DAT"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const ScreenRun run = RunWinding(file, "");
        EXPECT_TRUE(run.TextsAt(20, 136).empty());
        EXPECT_EQ(run.CountColour(0, 1, 64, ScreenWidth - 2, 148), 85 * (ScreenWidth - 2));
    }
    // At angle 0 the field of SPSZW3.DAT reaches 2 at the left edge of slot 5: y 150, the
    // chart's top. The two steep lines that meet there are widened sideways and cancel each
    // other at the crest in XOR, so that their ink begins one row below.
    const ScreenRun run = RunWinding("SPSZW3.DAT", "");
    EXPECT_EQ(run.CountColour(10, 96, 150, 104, 150), 0);
    EXPECT_EQ(run.CountColour(10, 96, 151, 104, 151), 4);
}

TEST(WindingScreenTest, UnreadableFileIsReportedBeforeGraphics) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    dir.Write("DAHL3.DAT", "Kopf\r\n1 2 3\r\n4 5\r\n6 x\r\n");
    // SPSZW2.DAT with slot 25 of the lower layer not repeating slot 1.
    std::vector<int> lower = Repeated({1, -3, -3, 2, 2, -1, -1, 3, 3, -2, -2, 1}, 2);
    std::string spszw2 =
        WindingFile(Repeated({1, 1, -3, -3, 2, 2, -1, -1, 3, 3, -2, -2}, 2), lower);
    spszw2.replace(spszw2.rfind(" 1\r\nTitel"), 2, " -1");
    dir.Write("SPSZW2.DAT", spszw2);
    const struct {
        const char* fileName;
        const char* message;
    } cases[] = {
        {"DAHL3.DAT", "DAHL3.DAT, Zeile 4: Zahl erwartet, gefunden \"x\""},
        {"SPSZW2.DAT", "SPSZW2.DAT, Zeile 3: Nut 25 wiederholt Nut 1, hier aber Unterschicht -1 "
                       "statt 1"},
        {"FEHLT.DAT", "FEHLT.DAT: Datei nicht gefunden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        const ScreenRun run = RunWinding(c.fileName, "");
        EXPECT_EQ(ConsoleLine(0).substr(0, std::strlen(c.message)), c.message);
        EXPECT_EQ(GetCell(0, 0).color, 11);
        EXPECT_FALSE(GraphicsOpen());
        EXPECT_TRUE(std::all_of(run.picture.begin(), run.picture.end(), [](std::uint8_t p) {
            return p == 0;
        })) << "graphics were drawn";
        const ScreenRun again = RunWinding(c.fileName, "a");
        EXPECT_TRUE(again.returned);
        EXPECT_EQ(again.end, ScreenEnd::BackToMenu);
    }
}

TEST(WindingScreenTest, NoGraphicsScreenReturnsToTheMenu) {
    const WorkingDirectory inData(ShippedDataDir());
    HeadlessOptions options;
    options.noGraphics = true;
    const ScreenRun run = RunWinding("SPSZW2.DAT", "{enter}", options);
    EXPECT_TRUE(run.returned);
    EXPECT_EQ(run.end, ScreenEnd::BackToMenu);
    EXPECT_NE(ConsoleText().find("Graphik-Fehler : "), std::string::npos);
}

} // namespace
