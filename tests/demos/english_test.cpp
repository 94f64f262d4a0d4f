// The DC machine, rotating-field and phase-shifter screens in English: their titles and key
// lines, the key walks of every state in both colour modes laid out within the screen and the
// room of the German texts, and the toggles that give back their pixels when pressed twice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "demos/dc_machine.h"
#include "demos/phase_shifter.h"
#include "demos/rotating_field.h"
#include "platform/text.h"
#include "support/csv_run.h"
#include "support/screen_run.h"
#include "support/text_layout.h"

namespace {

// Takes the language as a required argument ahead of the two switches, so each call below names
// it, while colour and no settling are the defaults.
ScreenRun RunIn(const std::function<void()>& screen, const std::string& keys, Language language,
                bool mono = false, bool settle = false) {
    return RunScreen(screen, keys, {.mono = mono, .settle = settle, .language = language});
}

// One screen with its key scripts. The name only labels failures, and settle goes unchanged to the
// German and the English run of a script.
struct Walk {
    const char* screen;
    std::function<void()> run;
    bool settle;
    // Each string is a run of its own from the start screen, not a continuation of the one before;
    // "" checks the start screen itself.
    std::vector<std::string> keys;
};

// The list is built on the first call and lives until the program ends, so the reference stays
// valid for the loops.
const std::vector<Walk>& Walks() {
    // The long repeats go to the end of a range. In the shifter eight "+" step the excitation
    // through -600, -800 ... -2000 A and nine "-" through 400, 600 ... 2000 A; six "-" before "K"
    // enter the short circuit at 1400 A.
    static const std::vector<Walk> walks{
        {"dc",
         RunDcCoilCurrents,
         true,
         {"", "+", "-", "++", "+*/0{wait:300}", std::string(15, '/'), "-+"}},
        {"field",
         RunCurrentLoading,
         false,
         {"", "+", "-", "L", "LL", "L{wait:2000}-L-", "L0", "L+", "L------", "LLL",
          std::string(16, '+')}},
        {"shifter",
         RunPhaseShifter,
         false,
         {"",
          "+",
          "-",
          "--",
          "K",
          "KK",
          "KL",
          "S",
          "SS",
          "SSS",
          "-S",
          "KS",
          "+S",
          "k",
          "s",
          "-K",
          "+K",
          std::string(8, '+'),
          std::string(9, '-'),
          std::string(6, '-') + "K",
          "123",
          "-K+L",
          "+--kLs123"}},
    };
    return walks;
}

// The German run is the reference for the English one, so every key string costs four screen runs:
// two languages in two colour modes.
TEST(DemosEnglish, KeyWalksStayInsideTheScreenAndTheGermanRoom) {
    for (const Walk& walk : Walks()) {
        for (const std::string& keys : walk.keys) {
            for (const bool mono : {false, true}) {
                SCOPED_TRACE(std::string(walk.screen) + " '" + keys + "'" + (mono ? " mono" : ""));
                // Keys, colour mode and settling must be equal in both runs, so that a difference
                // in layout can come only from the language.
                const ScreenRun german = RunIn(walk.run, keys, Language::German, mono, walk.settle);
                const ScreenRun english =
                    RunIn(walk.run, keys, Language::English, mono, walk.settle);
                // "[K]     short circuit" reaches where the German undo word "aufheben" stands.
                ExpectEnglishLayout(german, english, {.overGermanTexts = true});
            }
        }
    }
}

TEST(DemosEnglish, DcMachineTitleAndKeyLines) {
    const ScreenRun run = RunIn(RunDcCoilCurrents, "", Language::English, false, true);
    EXPECT_TRUE(run.Drawn(113, 25, Yellow, "Current flow through the coils of a DC machine"));
    EXPECT_TRUE(run.Drawn(10, 445, White, "[SPACE] exit  [+]/[-] change position  "));
    // Only the start of this line is compared here; where it ends is checked by the next test.
    const std::string speed = run.LastTextAt(10, 460, LightGray);
    // The keys set the animation's pace, not the machine's speed.
    EXPECT_TRUE(speed.starts_with("Animation:  [÷] slower  [*] faster  [0] no delay ")) << speed;
    EXPECT_TRUE(run.Drawn(500, 350, LightGray, "Position 1"));
    EXPECT_TRUE(run.Drawn(560, 460, LightGray, "0"));
}

// The wait label ends in the same cell in both languages, just before the wait number.
TEST(DemosEnglish, WaitLabelsEndBeforeTheirNumber) {
    for (const Language language : {Language::German, Language::English}) {
        SCOPED_TRACE(static_cast<int>(language));
        ScreenRun run = RunIn(RunDcCoilCurrents, "", language, false, true);
        const std::string speed = run.LastTextAt(10, 460, LightGray);
        // LastTextAt gives only the string, but InkOf needs the logged entry with its position, so
        // the entry is looked up again by its text.
        const auto dc = std::find_if(run.texts.begin(), run.texts.end(),
                                     [&](const DrawnText& t) { return t.text == speed; });
        // Stops the test before the end iterator would be dereferenced when the line was not
        // logged.
        ASSERT_NE(dc, run.texts.end());
        EXPECT_EQ(InkOf(*dc).right, 553);

        // This assignment replaces the texts that dc points into, so dc must not be used from here
        // on.
        run = RunIn(RunCurrentLoading, "L", language);
        // Found by place and colour, because the wording differs between the languages.
        const auto label = std::find_if(run.texts.begin(), run.texts.end(), [](const DrawnText& t) {
            return t.x == 360 && t.y == 450 && t.color == DarkGray;
        });
        ASSERT_NE(label, run.texts.end());
        // The English label has 15 characters of 8 pixels, blanks included: 360 + 15 * 8 - 1 =
        // 479.
        EXPECT_EQ(InkOf(*label).right, 479);
    }
}

TEST(DemosEnglish, RotatingFieldTitleAndKeyLines) {
    ScreenRun run = RunIn(RunCurrentLoading, "", Language::English);
    EXPECT_TRUE(run.Drawn(20, 50, Yellow, "Current loading in a"));
    EXPECT_TRUE(run.Drawn(20, 65, Yellow, "rotating-field machine"));
    EXPECT_TRUE(run.Drawn(10, 450, White, "[SPACE] exit  [+]/[-] change position"));
    // The 14 blanks are as long as "[SPACE] exit  ", which puts [L] under [+].
    EXPECT_TRUE(run.Drawn(10, 460, White, "              [L]     run on/off"));
    EXPECT_TRUE(run.Drawn(501, 450, LightGray, "   Angle   0.0°"));
    // The beta axis is named by the code page's byte 0xE1, the German ß and the English β: the
    // same pixels in both languages.
    EXPECT_TRUE(run.Drawn(212, 46, White, "β,Im"));
    EXPECT_EQ(Utf8ToCp437("β"), std::optional<std::string>("\xE1"));
    const ScreenRun german = RunIn(RunCurrentLoading, "", Language::German);
    EXPECT_TRUE(german.Drawn(212, 46, White, "ß,Im"));
    // The rectangle is just the text's cells: four characters of 8 pixels from x = 212 to 243, and
    // 8 rows from y = 46 to 53.
    EXPECT_TRUE(SamePicture(run, german, 212, 46, 243, 53));
    run = RunIn(RunCurrentLoading, "L", Language::English);
    // Switching the run on blackens the old words and writes the new ones in the same cells; the
    // 22 blanks skip "[SPACE] exit  [+]/[-] ", which stays as it is.
    EXPECT_TRUE(run.Drawn(10, 450, Black, "                      change position"));
    EXPECT_TRUE(run.Drawn(10, 450, White, "                      faster/slower"));
    EXPECT_TRUE(run.Drawn(360, 450, DarkGray, "        Delay :"));
}

TEST(DemosEnglish, PhaseShifterTitleAndKeyLines) {
    ScreenRun run = RunIn(RunPhaseShifter, "", Language::English);
    EXPECT_TRUE(run.Drawn(120, 10, Yellow,
                          "Phasor diagram: synchronous machine as a synchronous condenser"));
    const struct {
        int y;
        const char* text;
    } keys[] = {{355, "[+]/[-] change excitation"},  {370, "[L]     no load"},
                {385, "[K]     short circuit"},      {400, "[S]     labels off"},
                {415, "[1]-[3] change arrow width"}, {445, "[SPACE] exit"}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.text);
        EXPECT_TRUE(run.Drawn(420, key.y, White, key.text));
    }
    // The undo word follows the short-circuit key after one blank; the labels key ends in
    // "on" while the labels are hidden.
    run = RunIn(RunPhaseShifter, "K", Language::English);
    EXPECT_TRUE(run.Drawn(240, 180, Yellow, "Short circuit"));
    // "[K]     short circuit" has 21 characters, so with the one blank the word starts after 22.
    EXPECT_TRUE(run.Drawn(420, 385, White, "                      off"));
    run = RunIn(RunPhaseShifter, "S", Language::English);
    // "off" and "on" share their "o" in cell 15, counted from 0, so only the cells from 16 on
    // change: "ff" goes black and "n" takes its place.
    EXPECT_TRUE(run.Drawn(420, 400, Black, "                ff"));
    EXPECT_TRUE(run.Drawn(420, 400, White, "                n"));
}

TEST(DemosEnglish, TogglesPressedTwiceGiveBackThePicture) {
    for (const bool mono : {false, true}) {
        SCOPED_TRACE(mono);
        // Each pair must end in the same picture. "KL" shows that L also leaves the short circuit,
        // "-KK" that the excitation step survives it, and "KSKS" that the two toggles do not
        // depend on each other's order.
        const struct {
            const char* twice;
            const char* once;
        } rows[] = {{"SS", ""},   {"KK", ""},     {"KL", ""},   {"SSSS", ""},
                    {"-SS", "-"}, {"-KK", "-"},   {"+SS", "+"}, {"KSSK", ""},
                    {"+KK", "+"}, {"-KSS", "-K"}, {"KSKS", ""}};
        for (const auto& row : rows) {
            SCOPED_TRACE(row.twice);
            EXPECT_EQ(RunIn(RunPhaseShifter, row.twice, Language::English, mono).picture,
                      RunIn(RunPhaseShifter, row.once, Language::English, mono).picture);
        }
        // The running switch moves the field, so only its key line is compared.
        const ScreenRun field = RunIn(RunCurrentLoading, "", Language::English, mono);
        const ScreenRun fieldTwice = RunIn(RunCurrentLoading, "LL", Language::English, mono);
        EXPECT_TRUE(SamePicture(fieldTwice, field, 0, 445, 484, 470));
        // The strip between the compared rectangle and the angle text at x = 501 must keep nothing
        // in the colour of the delay label once the run is off again.
        EXPECT_EQ(fieldTwice.CountColour(DarkGray, 485, 448, 500, 458), 0);
    }
}

TEST(DemosEnglish, TextTablesHaveTheirEnglishColumn) {
    // A table is checked only if it is listed here, so a new screen's texts have to be added.
    for (const NamedTextTable& table :
         {DcMachineTexts(), RotatingFieldTexts(), PhaseShifterTexts()}) {
        ExpectEnglishColumn(table);
    }
}

// The data tables keep their file names and take the language for their heads and words.
TEST(DemosEnglish, DataTablesInEnglish) {
    ASSERT_EQ(setenv("KELVANOR_LANG", "en", 1), 0);
    // The digits choose from the menus, and the blank leaves a screen for the main menu, where the
    // next digits start. Each {csv:...} saves the state at that moment under its own prefix, so
    // the field is saved while running, between the two L.
    const CsvRun run = RunHeadlessCsv("english", "11+{csv:dc} 21L{csv:field}L 411K{csv:ps}");
    // Must come before the first assertion that can end the test, or later tests in this process
    // would inherit English.
    unsetenv("KELVANOR_LANG");
    ASSERT_EQ(run.exitCode, 0);
    const CsvRows dc = run.Table("dc", "werte");
    // The screen starts at position 1 and the script presses "+" once.
    EXPECT_EQ(CsvValue(dc, "Position"), "2");
    EXPECT_EQ(CsvValue(dc, "Delay"), "0");
    EXPECT_EQ(run.Table("dc", "spulen").at(0),
              (std::vector<std::string>{"Coil", "Current", "Group"}));

    const CsvRows field = run.Table("field", "werte");
    EXPECT_EQ(CsvValue(field, "Running"), "on");
    EXPECT_EQ(CsvUnit(field, "Angle"), "°");
    EXPECT_EQ(run.Table("field", "nuten").at(0),
              (std::vector<std::string>{"Slot", "Phase", "Current", "Current loading"}));
    EXPECT_EQ(run.Table("field", "grundwelle").at(0),
              (std::vector<std::string>{"α [°]", "Fundamental", "Height [pixels]"}));

    EXPECT_EQ(CsvValue(run.Table("ps", "werte"), "Case"), "short circuit");
    EXPECT_EQ(run.Table("ps", "zeiger").at(0),
              (std::vector<std::string>{"No", "Name", "Magnitude", "Unit", "Length [pixels]",
                                        "Angle [°]"}));
    // Reached only when no assertion or out-of-range access ended the test early; in those cases
    // the folder with its tables stays on disk.
    std::filesystem::remove_all(run.folder);
}

} // namespace
