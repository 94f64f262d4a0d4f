// The workbench screens in English: their titles and key lines, every English text inside the
// screen and clear of the texts its German counterpart is clear of, the key entries swapped in
// place, the toggles, and the words of the data tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/language.h"
#include "support/csv_run.h"
#include "support/screen_run.h"
#include "support/text_layout.h"
#include "workbench/doubly_fed_screen.h"
#include "workbench/induction_screen.h"
#include "workbench/locus_screen.h"
#include "workbench/salient_pole_screen.h"
#include "workbench/workbench.h"

namespace {

// Runs the workbench screens through the headless backend and checks their English wording, mostly
// by setting it against a second run. A ScreenCase names a screen together with the key scripts to
// play on it; Screens() lists the cases, and RunCase() plays one script in a chosen language and
// colour mode. The layout test pairs English and German texts by their position in the drawing
// order, and the toggle test compares whole pictures. The remaining tests look for fixed strings,
// walk the phrase tables directly, or read the CSV tables of complete headless runs.
struct ScreenCase {
    const char* name;
    // Takes no arguments, so a plain screen function and a lambda that supplies the salient-pole
    // screen's two values both fit.
    std::function<void()> screen;
    // Key walks that between them reach every state: both views, every toggle, the ends of the
    // ladders and the parameter keys.
    std::vector<std::string> walks;
    // Toggles: the keys that, pressed twice, give back the picture.
    std::vector<std::string> toggles;
};

// Salient-pole and round-rotor are the same screen function, called with 1.54 and 0.82 or with
// 1.54 twice. With equal values the key line offers no [5], yet the walks press it all the same. A
// toggle may need two different keys, such as g and n for the view or r and m for the data set,
// while k and b undo themselves.
std::vector<ScreenCase> Screens() {
    return {
        {"induction",
         InductionPhasorScreen,
         {"", "+++-gn1rm23ikuKs", "g", "r", "rg", "k-------------", "gk++----", "iu", "i", "u", "s",
          "rs", "r------", "g1", "++++++3"},
         {"g{wait:1}n", "k{wait:1}k", "s{wait:1}s", "i{wait:1}i", "u{wait:1}u", "r{wait:1}m"}},
        {"doubly-fed",
         DoublyFedPhasorScreen,
         {"", "++--5689sgn1kb", "g", "k++s--s", "b", "gk+s-s", "55555", "66666", "88888", "99999",
          "k---------+++++++++++++++++", "g1b"},
         {"g{wait:1}n", "k{wait:1}k", "b{wait:1}b"}},
        {"salient-pole",
         [] { SalientPolePhasorScreen(1.54, 0.82); },
         {"", "++-5689sgnkb", "g", "k+s-s", "b", "5", "6", "9", "g9",
          "k-------------+++++++++++++++++++++++++", "g1"},
         {"g{wait:1}n", "k{wait:1}k", "b{wait:1}b"}},
        {"round-rotor",
         [] { SalientPolePhasorScreen(1.54, 1.54); },
         {"", "++-5689sgnkb", "g", "5", "k+s-s", "g9b"},
         {"g{wait:1}n", "k{wait:1}k", "b{wait:1}b"}},
    };
}

ScreenRun RunCase(const ScreenCase& screen, const std::string& keys, bool mono, Language language) {
    return RunScreen(screen.screen, keys, {.mono = mono, .settle = true, .language = language});
}

TEST(WorkbenchEnglish, TitlesAndKeyLines) {
    const struct {
        std::function<void()> screen;
        const char* keys;
        int x, y;
        const char* text;
    } rows[] = {
        {InductionPhasorScreen, "", 150, 0, "Phasor diagram"},
        {InductionPhasorScreen, "", 150, 15, "of an induction machine"},
        {InductionPhasorScreen, "r", 150, 30, "    - real data -"},
        {InductionPhasorScreen, "g", 160, 0, "Phasor diagram of an induction machine"},
        {InductionPhasorScreen, "rg", 160, 15, "           - real data -"},
        {InductionPhasorScreen, "", 0, 436,
         "[+]/[-] change speed       [G] large view                [I] currents on/off"},
        {InductionPhasorScreen, "", 0, 448,
         "[1]-[3] change arrow width [R] use real data             [U] voltages on/off"},
        {InductionPhasorScreen, "r", 0, 448,
         "[1]-[3] change arrow width [M] use model data            [U] voltages on/off"},
        {InductionPhasorScreen, "", 0, 460,
         "[SPACE] exit               [K] locus points on/off       [S] labels on/off"},
        {InductionPhasorScreen, "", 460, 200, "Slip    :   0.10"},
        {InductionPhasorScreen, "g", 0, 436, "                            N  normal view"},
        {DoublyFedPhasorScreen, "", 150, 0, "Phasor diagram of a"},
        {DoublyFedPhasorScreen, "", 110, 15, "doubly-fed induction machine"},
        {DoublyFedPhasorScreen, "g", 160, 0, "Phasor diagram of a doubly-fed induction machine"},
        {DoublyFedPhasorScreen, "", 0, 436,
         "[+]/[-] change slip     [1]-[3] change arrow width     [G] large view"},
        {DoublyFedPhasorScreen, "", 0, 448,
         "[S] keep locus points   [5]/[6] change B1 (reactive)   [B] labels on/off"},
        {DoublyFedPhasorScreen, "", 0, 460,
         "[SPACE] exit            [8]/[9] change W1 (active)     [K] locus points on/off"},
        {DoublyFedPhasorScreen, "", 460, 160, "React. comp. B1:  0.00"},
        {DoublyFedPhasorScreen, "", 460, 220, "Breakdown torque: 1.00"},
        {DoublyFedPhasorScreen, "", 460, 240, "Slip Gamma :      0.00"},
        {DoublyFedPhasorScreen, "g", 215, 436, "                             N  normal view"},
        {[] { SalientPolePhasorScreen(1.54, 0.82); }, "", 110, 15,
         "salient-pole synchronous machine"},
        {[] { SalientPolePhasorScreen(1.54, 0.82); }, "g", 160, 0,
         "Phasor diagram of a salient-pole synchronous machine"},
        {[] { SalientPolePhasorScreen(1.54, 0.82); }, "", 0, 436,
         "[+]/[-] change angle   [1]-[3] change arrow width     [G] large view"},
        {[] { SalientPolePhasorScreen(1.54, 0.82); }, "", 0, 448,
         "[S] keep locus points  [5]/[6] Up = 0.0 / Up = 0.5    [B] labels on/off"},
        {[] { SalientPolePhasorScreen(1.54, 1.54); }, "", 0, 448,
         "[S] keep locus points  [6]     Up = 0.5               [B] labels on/off"},
        {[] { SalientPolePhasorScreen(1.54, 0.82); }, "", 0, 460,
         "[SPACE] exit           [8]/[9] Up = 1.0 / Up = 1.5    [K] locus points on/off"},
        {[] { SalientPolePhasorScreen(1.54, 0.82); }, "", 460, 240, "Pull-out torque = 0.80"},
        {[] { SalientPolePhasorScreen(1.54, 0.82); }, "", 460, 255, "Load angle   =   0.00"},
        {[] { SalientPolePhasorScreen(1.54, 0.82); }, "", 105, 70, "Re"},
        {[] { SalientPolePhasorScreen(1.54, 0.82); }, "", 10, 209, "Im"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const ScreenRun run =
            RunScreen(row.screen, row.keys, {.settle = true, .language = Language::English});
        EXPECT_TRUE(run.Drawn(row.x, row.y, row.text));
    }
}

// The in-place swaps of the key lines erase exactly the English entry they replace.
TEST(WorkbenchEnglish, KeyEntriesAreErasedByTheirOwnText) {
    // Both directions are needed: g writes over "large view" in colour 0, and n does the same to
    // "normal view" before the first entry returns in colour 15. The block covers the key letter
    // whichever letter it is.
    const ScreenRun view = RunScreen(InductionPhasorScreen, "g{wait:1}n",
                                     {.settle = true, .language = Language::English});
    EXPECT_TRUE(view.Drawn(0, 436, 0, "                            █  large view"));
    EXPECT_TRUE(view.Drawn(0, 436, 0, "                            █  normal view"));
    EXPECT_TRUE(view.Drawn(0, 436, 15, "                            G  large view"));
    const ScreenRun data =
        RunScreen(InductionPhasorScreen, "r", {.settle = true, .language = Language::English});
    // The blanks after the block stand at the place of "use", which the entries for real and model
    // data share, so that word is not written over.
    EXPECT_TRUE(data.Drawn(0, 448, 0, "                            R      real data"));
    const ScreenRun blocks =
        RunScreen(DoublyFedPhasorScreen, "g", {.settle = true, .language = Language::English});
    // This screen covers the wording itself with blocks, too, instead of repeating the old words
    // in colour 0.
    EXPECT_TRUE(blocks.Drawn(215, 436, 0, "                             █  ███████████"));
}

// Every walk in both colour modes: the English run draws the same texts in the same order as
// the German one, each inside the screen, without umlaut or ß, overlapping only texts whose
// German counterparts overlap too and reaching over no drawing the German one leaves free.
TEST(WorkbenchEnglish, TextsStayInsideAndClearOfEachOther) {
    for (const ScreenCase& screen : Screens()) {
        for (const std::string& walk : screen.walks) {
            for (bool mono : {false, true}) {
                SCOPED_TRACE(std::string(screen.name) + " " + walk + (mono ? " mono" : ""));
                const ScreenRun german = RunCase(screen, walk, mono, Language::German);
                const ScreenRun english = RunCase(screen, walk, mono, Language::English);
                // The data-set entry swapped in place ("R      real data") reaches over the
                // rest of the German key entry it stands in ("aten ausgeben").
                ExpectEnglishLayout(german, english, {.overGermanTexts = true});
            }
        }
    }
}

// Each toggle string is already a round trip, so the two runs differ by one further round trip:
// "k{wait:1}k" is compared with the same keys played twice. The whole picture must agree, pixel by
// pixel.
TEST(WorkbenchEnglish, TogglesPressedTwiceGiveBackThePicture) {
    for (const ScreenCase& screen : Screens()) {
        for (const std::string& toggle : screen.toggles) {
            for (bool mono : {false, true}) {
                SCOPED_TRACE(std::string(screen.name) + " " + toggle + (mono ? " mono" : ""));
                // Compared with the toggle pressed twice before: the start's marker update erases
                // at the previous copy's slip and leaves a pixel of the curve that later updates
                // do not, and the view entry swapped once stands where every later swap puts it.
                const std::string& base = toggle;
                const ScreenRun before = RunCase(screen, base, mono, Language::English);
                const ScreenRun after =
                    RunCase(screen, base + "{wait:1}" + toggle, mono, Language::English);
                EXPECT_TRUE(after.picture == before.picture);
            }
        }
    }
}

// Bracketed keys are the same in both languages, and every English text is in code page 437
// without umlauts or ß.
TEST(WorkbenchEnglish, TablesKeepTheKeysAndCodePage437) {
    const struct {
        NamedTextTable table;
        std::size_t rows;
    } tables[] = {
        {WorkbenchTexts(), 2},  {InductionScreenTexts(), 15},
        {DoublyFedTexts(), 15}, {SalientPoleTexts(), 19},
        {LocusTexts(), 3},      {LocusCheckTexts(), 4},
    };
    for (const auto& [table, rows] : tables) {
        SCOPED_TRACE(table.name);
        EXPECT_EQ(table.rows.size(), rows);
        ExpectEnglishColumn(table);
    }
}

TEST(WorkbenchEnglish, DataTableWordsFollowTheLanguage) {
    ::setenv("KELVANOR_LANG", "en", 1);
    const CsvRun induction = RunHeadlessCsv("english-induction", "311r{csv:a}");
    const CsvRun doublyFed = RunHeadlessCsv("english-doubly-fed", "321k{csv:b}");
    const CsvRun salientPole = RunHeadlessCsv("english-salient-pole", "421{csv:c}");
    ::unsetenv("KELVANOR_LANG");
    ASSERT_EQ(induction.exitCode, 0);
    const CsvRows values = induction.Table("a", "werte");
    EXPECT_EQ(CsvValue(values, "Data set"), "real data");
    EXPECT_NEAR(CsvNumber(values, "Slip"), 0.1, 0.0001);
    EXPECT_EQ(induction.Table("a", "kurve").at(0), (std::vector<std::string>{"Slip", "M"}));

    ASSERT_EQ(doublyFed.exitCode, 0);
    const CsvRows doublyValues = doublyFed.Table("b", "werte");
    EXPECT_NEAR(CsvNumber(doublyValues, "Breakdown torque"), 1.0, 0.0005);
    EXPECT_NEAR(CsvNumber(doublyValues, "Slip Gamma"), 0.0, 0.0001);
    EXPECT_EQ(doublyFed.Table("b", "ortskurve").at(0),
              (std::vector<std::string>{"Set", "Point", "Re(Is) [%]", "Im(Is) [%]"}));

    ASSERT_EQ(salientPole.exitCode, 0);
    const CsvRows salientValues = salientPole.Table("c", "werte");
    EXPECT_NEAR(CsvNumber(salientValues, "Pull-out torque"), 0.8, 0.0005);
    // The largest over every angle, 0.8097 at 61.47°, beside the largest of the table.
    EXPECT_NEAR(CsvNumber(salientValues, "Pull-out torque (all angles)"), 0.8097, 0.0001);
    EXPECT_NEAR(CsvNumber(salientValues, "Pull-out load angle"), 61.47, 0.01);
    EXPECT_NEAR(CsvNumber(salientValues, "Ia (constant component of Is)"), 0.9344, 0.0001);
    for (const char* name : {"|Is|", "cos φ", "Active power P", "Reactive power Q"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CsvUnit(salientValues, name), "");
    }
    EXPECT_EQ(CsvUnit(salientValues, "Load angle"), "°");
    EXPECT_EQ(salientPole.Table("c", "kurve").at(0),
              (std::vector<std::string>{"Load angle [°]", "M"}));
    for (const CsvRun* run : {&induction, &doublyFed, &salientPole}) {
        std::filesystem::remove_all(run->folder);
    }
}

} // namespace
