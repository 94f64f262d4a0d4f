// The winding screen in English: its legend set piece by piece by their widths, its key lines
// and messages within the message place, the Fourier table's head over its columns and its page
// line, the data set's English caption, the key walks of every state for all six data files in
// both colour modes laid out within the screen and the room of the German texts, and the
// message toggle that gives back its pixels.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/graph.h"
#include "support/screen_run.h"
#include "support/text_layout.h"
#include "winding/winding_screen.h"
#include "winding_test_support.h"

namespace {

ScreenRun RunWindingIn(const char* fileName, const std::string& script, Language language,
                       bool mono = false) {
    return RunScreen([fileName] { ShowWindingAnalysis(fileName); }, script,
                     {.mono = mono, .openGraphics = false, .language = language});
}

// A console row without its trailing blanks.
std::string Row(int row) {
    std::string line;
    for (int col = 0; col < ConsoleColumns; ++col) {
        line += static_cast<char>(GetCell(row, col).ch);
    }
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

class WindingEnglishTest : public testing::Test {
  protected:
    WorkingDirectory inData{ShippedDataDir()};
};

const char* const Files[] = {"DAHL1.DAT", "DAHL2.DAT",  "DAHL3.DAT",
                             "DAHL4.DAT", "SPSZW2.DAT", "SPSZW3.DAT"};

TEST_F(WindingEnglishTest, KeyWalksStayInsideTheScreenAndTheGermanRoom) {
    const char* const walks[] = {"",
                                 "+",
                                 "-",
                                 "+{wait:1500}{enter}",
                                 "+-{enter}",
                                 "-{wait:500}+{wait:500}{enter}",
                                 "+{wait:40000}",
                                 "x+{wait:200}{enter}",
                                 "+{wait:300}b"};
    for (const char* file : Files) {
        for (const char* keys : walks) {
            for (const bool mono : {false, true}) {
                SCOPED_TRACE(std::string(file) + " '" + keys + "'" + (mono ? " mono" : ""));
                const ScreenRun german = RunWindingIn(file, keys, Language::German, mono);
                const ScreenRun english = RunWindingIn(file, keys, Language::English, mono);
                // The shipped files' captions are English too.
                ExpectEnglishLayout(german, english);
            }
        }
    }
}

TEST_F(WindingEnglishTest, LegendPiecesFollowEachOther) {
    const ScreenRun run = RunWindingIn("SPSZW2.DAT", "", Language::English);
    EXPECT_TRUE(run.Drawn(20, 385, White, "Data set:"));
    EXPECT_TRUE(run.Drawn(120, 385, White, "SPSZW2.DAT"));
    // 15 and 26 characters of 8 pixels: the pieces start at 20, 140 and 348.
    EXPECT_TRUE(run.Drawn(20, 420, White, "green = FIELD, "));
    EXPECT_TRUE(run.Drawn(140, 420, White, "red = CURRENT-LOADING and "));
    EXPECT_TRUE(run.Drawn(348, 420, White, "blue = YOKE-FLUX CURVES "));
    EXPECT_TRUE(run.Drawn(20, 440, White, "[SPACE] exit "));
    EXPECT_TRUE(run.Drawn(180, 440, White, "[+] curve motion on "));
    EXPECT_TRUE(
        run.Drawn(20, 455, White, "[b] Fourier coefficients of the distribution computed last "));
    // The German pieces keep their places.
    const ScreenRun german = RunWindingIn("SPSZW2.DAT", "", Language::German);
    EXPECT_TRUE(german.Drawn(150, 420, White, "rot = STROMBELAGS- und "));
    EXPECT_TRUE(german.Drawn(350, 420, White, "blau = JOCHFLUSSKURVE "));
}

// Every message, and the block row that covers the old one, ends inside the message place of
// 32 cells from x 180.
TEST_F(WindingEnglishTest, MessagesFitTheMessagePlace) {
    const ScreenRun moving = RunWindingIn("DAHL3.DAT", "+{wait:500}{enter}", Language::English);
    EXPECT_TRUE(moving.Drawn(180, 440, White, "[RETURN] curve motion off "));
    const ScreenRun ended = RunWindingIn("DAHL3.DAT", "+{wait:40000}", Language::English);
    EXPECT_TRUE(ended.Drawn(180, 440, White, "NOTE: full period completed "));
    for (const Language language : {Language::German, Language::English}) {
        const ScreenRun run = RunWindingIn("DAHL3.DAT", "+-{wait:40000}", language);
        int messages = 0;
        for (const DrawnText& t : run.texts) {
            if (t.x == 180 && t.y == 440) {
                SCOPED_TRACE(t.text);
                EXPECT_LE(t.right, 180 + 32 * 8 - 1);
                ++messages;
            }
        }
        EXPECT_EQ(messages, 7); // the first message, then three covered and rewritten
    }
}

TEST_F(WindingEnglishTest, MessageToggledTwiceGivesBackItsPixels) {
    for (const bool mono : {false, true}) {
        SCOPED_TRACE(mono);
        const ScreenRun start = RunWindingIn("DAHL1.DAT", "", Language::English, mono);
        const ScreenRun twice = RunWindingIn("DAHL1.DAT", "+-{enter}", Language::English, mono);
        EXPECT_TRUE(twice.Drawn(180, 440, White, "[RETURN] curve motion off "));
        EXPECT_TRUE(SamePicture(twice, start, 170, 436, 450, 452));
    }
}

TEST_F(WindingEnglishTest, FourierTableHeadOverItsColumns) {
    RunWindingIn("SPSZW2.DAT", "b", Language::English);
    EXPECT_EQ(Row(0), "    nu      anu       bnu  Curr. load.   Field   Yoke fl.");
    EXPECT_EQ(Row(2), "     2     0.891     0.239     0.922     0.461     0.231");
    // Each head ends where its German head ends.
    const std::string german = "    nu      anu       bnu      Stromb.    Feld    Jochfl.";
    const std::string english = Row(0);
    for (const auto& [de, en] : {std::pair{"Stromb.", "Curr. load."}, std::pair{"Feld", "Field"},
                                 std::pair{"Jochfl.", "Yoke fl."}}) {
        SCOPED_TRACE(en);
        EXPECT_EQ(english.find(en) + std::string(en).size(),
                  german.find(de) + std::string(de).size());
    }
}

// The shipped files show their English caption under the file name, and the data table's
// title is the caption shown; the German screen keeps the file's title.
TEST_F(WindingEnglishTest, ShippedFilesShowTheirEnglishCaption) {
    const struct {
        const char* fileName;
        const char* german;
        const char* english;
    } files[] = {
        {"DAHL1.DAT", "Dahlander 8/4, y=3 Nuten: 8 Pole, Dreieck (120°-Zonen)",
         "Dahlander 8/4, y=3 slots: 8 poles, delta (120° phase belts)"},
        {"SPSZW2.DAT", "Schleifenwicklung 2p=4, q=2, Spulenweite 5/6 (gesehnt)",
         "Lap winding 2p=4, q=2, coil pitch 5/6 (short-pitched)"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.fileName);
        const ScreenRun english = RunWindingIn(f.fileName, "", Language::English);
        EXPECT_EQ(english.TextsAt(20, 400), std::vector<std::string>{f.english});
        const ScreenRun german = RunWindingIn(f.fileName, "", Language::German);
        EXPECT_EQ(german.TextsAt(20, 400), std::vector<std::string>{f.german});
    }
}

// A file without an English caption shows its own caption in English as well.
TEST(WindingEnglish, FileWithoutEnglishCaptionShowsItsOwn) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    std::string layer = " 1";
    for (int i = 0; i < 23; ++i) {
        layer += " 0";
    }
    layer += " 1";
    dir.Write("UEBUNG.DAT", "Kopf\r\n" + layer + "\r\n" + layer +
                                "\r\n\x9A"
                                "bung 3: eine Spule\r\nDie Spule liegt in Nut 1.\r\n");
    for (const Language language : {Language::German, Language::English}) {
        const ScreenRun run = RunWindingIn("UEBUNG.DAT", "", language);
        EXPECT_EQ(run.TextsAt(20, 400), std::vector<std::string>{"Übung 3: eine Spule"});
    }
}

// A paged Fourier table tells its page and key on the console's last line in English too.
TEST(WindingEnglish, PagedTableTellsItsPage) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    // One occupied place: 48 orders, three pages.
    std::string single = " 1";
    for (int i = 0; i < 23; ++i) {
        single += " 0";
    }
    single += " 1";
    std::string zeros;
    for (int i = 0; i < 25; ++i) {
        zeros += " 0";
    }
    dir.Write("EINS.DAT", "Kopf\r\n" + single + "\r\n" + zeros + "\r\nT\r\n");
    RunWindingIn("EINS.DAT", "b", Language::English);
    EXPECT_EQ(Row(0), "    nu      anu       bnu  Curr. load.   Field   Yoke fl.");
    EXPECT_EQ(Row(24), "Page 1 of 3: press any key to continue.");
    RunWindingIn("EINS.DAT", "bxx", Language::English);
    EXPECT_EQ(Row(0), "    nu      anu       bnu  Curr. load.   Field   Yoke fl.");
    EXPECT_EQ(Row(24), "Page 3 of 3: press any key to exit.");
}

// A widened chart range is told in English.
TEST(WindingEnglish, WiderRangeIsTold) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    // Two poles, one layer: the yoke flux reaches 3.5, the range is ±5.
    std::string zeros;
    for (int i = 0; i < 25; ++i) {
        zeros += " 0";
    }
    dir.Write("ZWEIPOL.DAT",
              "Kopf\r\n 1 1 1 1 -3 -3 -3 -3 2 2 2 2 -1 -1 -1 -1 3 3 3 3 -2 -2 -2 -2 1\r\n" + zeros +
                  "\r\nT\r\n");
    const ScreenRun run = RunWindingIn("ZWEIPOL.DAT", "", Language::English);
    EXPECT_TRUE(run.Drawn(20, 136, White, "Curve range ±5 instead of ±2"));
}

TEST(WindingEnglish, UnreadableFileAsksForAKey) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    RunWindingIn("FEHLT.DAT", "", Language::English);
    int found = 0;
    for (int row = 0; row < ConsoleRows; ++row) {
        found += Row(row) == "Press any key to continue." ? 1 : 0;
    }
    EXPECT_EQ(found, 1);
}

TEST(WindingEnglish, TextTableHasItsEnglishColumn) {
    ExpectEnglishColumn(WindingScreenTexts());
}

} // namespace
