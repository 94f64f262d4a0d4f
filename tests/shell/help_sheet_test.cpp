// The help sheet of {f1} over the screens, run in-process on the headless backend: the screen's
// keys, the window's keys, the machine data and the readouts in the language in force (numbers
// to 4 significant digits, a data file's title shown as text); the screen underneath comes back
// exactly and the key that closes the sheet does nothing else; and kelvanor-headless --paper
// saves the sheet for print.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/console.h"
#include "platform/data_tables.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "session/machine_data.h"
#include "session/settings.h"
#include "shell/menu.h"
#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;

class HelpSheetTest : public ::testing::Test {
  protected:
    void SetUp() override { Start(Language::German); }
    void TearDown() override {
        ResetLanguage();
        ResetMachineData();
    }

    static void Start(Language language) {
        InstallHeadlessBackend();
        ResetGraphics();
        ResetConsole();
        SetTextLogging(true);
        SetLanguage(language);
        SetMonoMode(false);
    }

    static int Run(const std::string& keys) {
        std::string error;
        EXPECT_TRUE(AppendKeyScript(keys, &error)) << error;
        return RunProgram(MainLoop);
    }

    // The texts drawn since the last ClearDrawnTexts.
    static std::vector<std::string> Drawn() {
        std::vector<std::string> texts;
        for (const DrawnText& text : DrawnTexts()) {
            texts.push_back(text.text);
        }
        return texts;
    }

    // The texts drawn since the picture was last cleared as a whole (the sheet's page shown).
    static std::vector<std::string> DrawnOnTheLastPicture() {
        int last = 0;
        for (const DrawnText& text : DrawnTexts()) {
            last = std::max(last, text.screen);
        }
        std::vector<std::string> texts;
        for (const DrawnText& text : DrawnTexts()) {
            if (text.screen == last) {
                texts.push_back(text.text);
            }
        }
        return texts;
    }
};

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// What a screen leaves: its picture, which screen shows, the console and its colours, the
// tables as CSV.
struct ScreenState {
    std::vector<std::uint8_t> picture;
    ShownScreen shown = ShownScreen::Text;
    std::string console;
    std::string colors;
    std::string tables;
    bool operator==(const ScreenState&) const = default;
};

ScreenState StateNow() {
    ScreenState state;
    state.picture.assign(FrameBuffer(), FrameBuffer() + ScreenWidth * ScreenHeight);
    state.shown = CurrentScreen();
    state.console = ConsoleText();
    state.colors = ConsoleColors();
    for (const DataTable& table : CurrentDataTables()) {
        state.tables += table.name + "\n" + DataTableCsv(table);
    }
    return state;
}

// The sheet over each kind of screen: the texts it must show among those it draws. The values
// are the CSV's to 4 significant digits (Is = 114.062037 A reads 114.1, a load angle of
// 0.001° reads 0.001000).
TEST_F(HelpSheetTest, ShowsTheKeysTheMachineDataAndTheValuesInTheLanguageInForce) {
    const struct {
        const char* keys;
        Language language;
        std::vector<std::string> shown;
        std::vector<std::string> absent;
    } cases[] = {
        {"{f1}",
         Language::German,
         {"Hilfe: Eingangsmenue", "Tasten", "Gleichstrommaschine", "Schwarzweißdarstellung",
          "SPACE", "ENDE", "Tasten des Fensters", "Alt+Enter", "Vollbild an / aus",
          "F1: schließen   F12: als Bild speichern   jede andere Taste: zurück"},
         {"Maschinendaten", "Werte"}},
        {"{f1}",
         Language::English,
         {"Help: Main menu", "Keys", "DC machine", "QUIT", "Keys of the window",
          "full screen on / off", "F1: close   F12: save as a picture   any other key: back"},
         {"Machine data"}},
        {"311{f1}",
         Language::German,
         {"Hilfe: Zeigerdiagramm der Ströme und Spannungen",
          "Drehzahl höher / niedriger (Schlupf kleiner / größer)",
          "R / M",
          "reale Daten / Modelldaten",
          "Maschinendaten",
          "[induction_model]",
          "Rr",
          "1",
          "Ω",
          "0.001 .. 1000",
          "eingebaut",
          "pole_pairs",
          "nicht gesetzt",
          "Werte",
          "Is",
          "114.1",
          "I'r",
          "-63.19",
          "Schlupf",
          "0.1000",
          "Datensatz",
          "Modelldaten"},
         {}},
        {"311{f1}",
         Language::English,
         {"Help: Phasor diagram of the currents and voltages",
          "higher / lower speed (slip down / up)", "Machine data", "built in", "not set", "Values",
          "114.1"},
         {}},
        {"421{f1}",
         Language::German,
         {"Hilfe: Zeigerdiagramm der Ströme", "Polradwinkel erhöhen / senken", "[salient_pole]",
          "Up[4]", "1.5", "max. Moment", "0.7998", "Polradwinkel", "0.001000", "°"},
         {}},
        {"5{f1}",
         Language::German,
         {"Hilfe: Drehstromwicklung (Zweischichtwicklung)", "DAHL1.DAT"},
         {"Welchen Datensatz möchten Sie verwenden?"}},
        {"4131{f1}",
         Language::English,
         {"run the transient", "[load_step]", "Mw_small", "-30"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + (c.language == Language::English ? " en" : " de"));
        Start(c.language);
        ASSERT_EQ(Run(c.keys), 0);
        const std::vector<std::string> drawn = Drawn();
        for (const std::string& text : c.shown) {
            EXPECT_TRUE(Contains(drawn, text)) << text;
        }
        for (const std::string& text : c.absent) {
            EXPECT_FALSE(Contains(drawn, text)) << text;
        }
    }
}

// The data file's values and title: the source says "Datei", and the title, outside text, is
// shown as the text it is.
TEST_F(HelpSheetTest, DataFileValuesAndTitleAreShownAsText) {
    std::string error;
    MachineData data;
    ASSERT_TRUE(ParseMachineData("title = \"Übung 3 <b>\"\n[induction_model]\nRr = 2.5\n", "m.toml",
                                 &data, &error))
        << error;
    SetMachineData(data);
    ASSERT_EQ(Run("311{f1}"), 0);
    const std::vector<std::string> drawn = Drawn();
    EXPECT_TRUE(Contains(drawn, "2.5"));
    EXPECT_TRUE(Contains(drawn, "Datei"));
    EXPECT_TRUE(Contains(drawn, "Übung 3 <b>"));
}

// More rows than a page holds (the load step after a run, its values under a data file's
// title): two pages, F1 turns to the second, F1 again closes the sheet and the screen is back.
TEST_F(HelpSheetTest, F1TurnsToTheNextPageAndClosesAfterTheLast) {
    std::string error;
    MachineData data;
    ASSERT_TRUE(
        ParseMachineData("title = \"Labor\"\n[load_step]\nT1 = 50\n", "m.toml", &data, &error))
        << error;
    const std::string run = "4131+{wait:20000}";
    const struct {
        std::string sheet;
        std::vector<std::string> shown;
        std::vector<std::string> absent;
    } cases[] = {
        {"{f1}",
         {"Seite 1 von 2",
          "F1: nächste Seite   F12: als Bild speichern   jede andere Taste: zurück", "Tasten",
          "[load_step]"},
         {"Seite 2 von 2"}},
        {"{f1}{f1}",
         {"Seite 2 von 2", "F1: schließen   F12: als Bild speichern   jede andere Taste: zurück"},
         {"Seite 1 von 2", "Tasten"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet);
        Start(Language::German);
        SetMachineData(data);
        ASSERT_EQ(Run(run + c.sheet), 0);
        const std::vector<std::string> drawn = DrawnOnTheLastPicture();
        for (const std::string& text : c.shown) {
            EXPECT_TRUE(Contains(drawn, text)) << text;
        }
        for (const std::string& text : c.absent) {
            EXPECT_FALSE(Contains(drawn, text)) << text;
        }
    }
    Start(Language::German);
    SetMachineData(data);
    ASSERT_EQ(Run(run), 0);
    const ScreenState before = StateNow();
    Start(Language::German);
    SetMachineData(data);
    ASSERT_EQ(Run(run + "{f1}{f1}{f1}"), 0);
    EXPECT_TRUE(StateNow() == before);
}

// Black-and-white mode: the sheet in white and light grey on black, black on the white bars.
TEST_F(HelpSheetTest, BlackAndWhiteModeDrawsInGreysOnly) {
    ASSERT_EQ(Run("0311{f1}"), 0);
    ASSERT_FALSE(DrawnTexts().empty());
    for (const DrawnText& text : DrawnTexts()) {
        SCOPED_TRACE(text.text);
        EXPECT_TRUE(text.color == White || text.color == LightGray || text.color == Black);
    }
    const std::vector<std::uint8_t> picture(FrameBuffer(),
                                            FrameBuffer() + ScreenWidth * ScreenHeight);
    for (const std::uint8_t index : picture) {
        ASSERT_TRUE(index == Black || index == White || index == LightGray) << int{index};
    }
}

// The key that closes the sheet reaches nobody: the screen, the console and the tables are
// those before the sheet, though the key would have changed them.
TEST_F(HelpSheetTest, TheScreenComesBackAndTheClosingKeyDoesNothing) {
    const struct {
        const char* keys;
        const char* key;
    } cases[] = {
        {"311", "+"}, {"11", "+"}, {"412", "*"}, {"", "1"}, {"0421", "5"}, {"4131", "+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " then " + c.key);
        Start(Language::German);
        ASSERT_EQ(Run(c.keys), 0);
        const ScreenState before = StateNow();
        Start(Language::German);
        ASSERT_EQ(Run(std::string(c.keys) + c.key), 0);
        const ScreenState moved = StateNow();
        EXPECT_FALSE(moved == before) << "the key changes nothing here";
        Start(Language::German);
        ASSERT_EQ(Run(std::string(c.keys) + "{f1}" + c.key), 0);
        const ScreenState closed = StateNow();
        EXPECT_TRUE(closed.picture == before.picture);
        EXPECT_EQ(closed.shown, before.shown);
        EXPECT_EQ(closed.console, before.console);
        EXPECT_EQ(closed.colors, before.colors);
        EXPECT_EQ(closed.tables, before.tables);
        // Closed, the screen takes its keys again.
        Start(Language::German);
        ASSERT_EQ(Run(std::string(c.keys) + "{f1}" + c.key + c.key), 0);
        EXPECT_TRUE(StateNow() == moved);
    }
}

// The runner: --paper saves the sheet for print (the black ground white), without it the sheet
// stands on black; the picture after the sheet is the screen's.
TEST(HelpSheetRunner, PaperSavesTheSheetForPrint) {
    const fs::path folder =
        fs::temp_directory_path() / ("kv-help-sheet-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    const ProgramOutcome paper = RunProgramIn(
        folder, KV_HEADLESS_EXE, "--paper '311{f1}{png:paper.png}x{png:screen-paper.png}'");
    EXPECT_EQ(paper.code, 0) << paper.err;
    const ProgramOutcome plain =
        RunProgramIn(folder, KV_HEADLESS_EXE, "'311{f1}{png:plain.png}x{png:after.png}'");
    EXPECT_EQ(plain.code, 0) << plain.err;
    const ProgramOutcome screen = RunProgramIn(folder, KV_HEADLESS_EXE, "'311{png:screen.png}'");
    EXPECT_EQ(screen.code, 0) << screen.err;
    EXPECT_EQ(ReadWholeFile(folder / "after.png"), ReadWholeFile(folder / "screen.png"));
    EXPECT_NE(ReadWholeFile(folder / "plain.png"), ReadWholeFile(folder / "screen.png"));

    const auto pixel = [&](const char* name, int x, int y) -> std::uint32_t {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        const std::string path = (folder / name).string();
        if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
            return 0x123456;
        }
        image.format = PNG_FORMAT_RGB;
        std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
            return 0x123456;
        }
        const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
        return static_cast<std::uint32_t>(bytes[at]) << 16 |
               static_cast<std::uint32_t>(bytes[at + 1]) << 8 | bytes[at + 2];
    };
    // Right of the sheet's texts, above the foot line: the ground.
    EXPECT_EQ(pixel("plain.png", 630, 440), 0x000000u);
    EXPECT_EQ(pixel("paper.png", 630, 440), 0xFFFFFFu);
    fs::remove_all(folder);
}

} // namespace
