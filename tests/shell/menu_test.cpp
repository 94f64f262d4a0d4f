// The menu screens cell by cell (text and colour, colour and black-and-white mode) and key
// walks through the menu tree, run in-process on the headless backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "models2/model_state.h"
#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "session/screen.h"
#include "session/settings.h"
#include "shell/menu.h"

namespace {

// A headless machine without a graphics screen.
HeadlessOptions NoGraphics() {
    HeadlessOptions options;
    options.noGraphics = true;
    return options;
}

// One console line: its text, its colour and its length in characters as the menu table
// gives it. A blank line (nothing written) has colour -1.
struct MenuLine {
    std::string text;
    int color = -1;
    int length = 0;
};

constexpr int Head = 100; // stands for the title colour: 14, or 15 in black-and-white mode
constexpr int Body = 15;

MenuLine Blank() {
    return MenuLine{};
}

std::size_t CodePoints(const std::string& text) {
    std::size_t count = 0;
    for (const char ch : text) {
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

struct MenuScreen {
    const char* name;
    std::string keys; // from program start
    MenuLine title;
    std::vector<MenuLine> body;
};

const MenuLine SpaceLine{"     [SPACE]  Eingangsmenue", Body, 27};

std::vector<MenuLine> MainBody(bool mono) {
    std::vector<MenuLine> body = {
        {"       [1]    Gleichstrommaschine ", Body, 34},
        {"       [2]    Drehfeldmaschine    ", Body, 34},
        {"       [3]    Asynchronmaschine   ", Body, 34},
        {"       [4]    Synchronmaschine    ", Body, 34},
        {"       [5]    Drehstromwicklung   ", Body, 34},
    };
    body.push_back(mono ? MenuLine{"       [0]    Farbige    Darstellung           ", 7, 47}
                        : MenuLine{"       [0]    Schwarzweißdarstellung ", 7, 37});
    body.push_back(Blank());
    body.push_back(Blank());
    body.push_back({"     [SPACE]  ENDE", Body, 18});
    return body;
}

const MenuLine MainTitle{"                  Eingangsmenue                             ", Head, 60};

std::vector<MenuScreen> Submenus() {
    const MenuLine cylindricalTitle{"                  Menue - Vollpolsynchronmaschine           ",
                                    Head, 60};
    return {
        {"dc machine",
         "1",
         {"                  Menue - Gleichstrommaschine               ", Head, 60},
         {{"       [1]    Stromfluß durch die Spulen ", Body, 41},
          Blank(),
          Blank(),
          Blank(),
          Blank(),
          SpaceLine}},
        {"rotating field",
         "2",
         {"                  Menue - Drehfeldmaschinen                 ", Head, 60},
         {{"       [1]   Strombelagsverteilung ", Body, 35}, Blank(), Blank(), SpaceLine}},
        {"induction machine",
         "3",
         {"                  Menue - Asynchronmaschinen                  ", Head, 62},
         {{"       [1]    einfachgespeiste Asynchronmaschine ", Body, 49},
          {"       [2]    doppeltgespeiste Asynchronmaschine ", Body, 49},
          Blank(),
          Blank(),
          SpaceLine}},
        {"single-fed",
         "31",
         {"                  Menue: einfachgespeiste Asynchronmaschinen", Head, 60},
         {{"       [1]    Zeigerdiagramm der Ströme und Spannungen ", Body, 55},
          {"       [2]    Zeigerdiagramm der Strombeläge ", Body, 45},
          Blank(),
          Blank(),
          SpaceLine}},
        {"doubly-fed",
         "32",
         {"                  Menue: doppeltgespeiste Asynchronmaschinen", Head, 60},
         {{"       [1]    Zeigerdiagramm der Ströme und Spannungen ", Body, 55},
          Blank(),
          Blank(),
          SpaceLine}},
        {"synchronous machine",
         "4",
         {"                  Menue - Synchronmaschine                  ", Head, 60},
         {{"       [1]    Vollpolsynchronmaschine                       ", Body, 60},
          {"       [2]    Schenkelpolsynchronmaschine                   ", Body, 60},
          Blank(),
          Blank(),
          SpaceLine}},
        {"cylindrical rotor",
         "41",
         cylindricalTitle,
         {{"       [1]    Zeigerdiagramm im Phasenschieberbetrieb ", Body, 54},
          {"       [2]    Zeigerdiagramm der Ströme und Spannungen ", Body, 55},
          {"       [3]    Einschwingverhalten beim Lastsprung      ", Body, 55},
          Blank(),
          Blank(),
          SpaceLine}},
        {"load step",
         "413",
         cylindricalTitle,
         {{"       [1]    Lastsprung ist kleiner als die max. Belastbarkeit", Body, 63},
          {"       [2]    Lastsprung ist größer als die max. Belastbarkeit", Body, 62},
          Blank(),
          Blank(),
          SpaceLine}},
        {"salient pole",
         "42",
         {"                  Menue - Schenkelpolsynchronmaschine       ", Head, 60},
         {{"       [1]    Zeigerdiagramm der Ströme               ", Body, 54},
          {"       [2]    Zeigerdiagramm der Ströme ( Sonderfall Xd = Xq )", Body, 62},
          Blank(),
          Blank(),
          SpaceLine}},
        {"winding",
         "5",
         {"                  Drehstromwicklung (Zweischichtwicklung)   ", Head, 60},
         {Blank(),
          {"       Welchen Datensatz möchten Sie verwenden?  ", Body, 49},
          Blank(),
          {"       [1]    DAHL1.DAT ", Body, 24},
          {"       [2]    DAHL2.DAT ", Body, 24},
          {"       [3]    DAHL3.DAT ", Body, 24},
          {"       [4]    DAHL4.DAT ", Body, 24},
          {"       [5]    SPSZW2.DAT ", Body, 25},
          {"       [6]    SPSZW3.DAT ", Body, 25},
          Blank(),
          {"     [SPACE]  ENDE", Body, 18}}},
    };
}

// The whole console as the menu layout builds it: a blank line, the title block, a blank
// line, the menu title, two blank lines, the body, four blank lines, the credit line.
std::vector<MenuLine> ScreenLines(const MenuLine& title, const std::vector<MenuLine>& body) {
    std::vector<MenuLine> lines = {
        Blank(),
        {"   ╔═════════╗    Grundlagen der elektrischen Energietechnik", Head, 60},
        {"   ║ Z E K O ║    Elektrische Maschinen                     ", Head, 60},
        {"   ╚═════════╝    Prof. Dr.-Ing. Brentol                    ", Head, 60},
        Blank(),
        title,
        Blank(),
        Blank(),
    };
    lines.insert(lines.end(), body.begin(), body.end());
    for (int i = 0; i < 4; ++i) {
        lines.push_back(Blank());
    }
    lines.push_back({std::string(60, ' ') + CreditText, 8, 73});
    return lines;
}

std::string ExpectedText(const std::vector<MenuLine>& lines) {
    std::string text;
    for (int row = 0; row < ConsoleRows; ++row) {
        std::string line = row < static_cast<int>(lines.size()) ? lines[row].text : "";
        line += std::string(ConsoleColumns - CodePoints(line), ' ');
        text += line + '\n';
    }
    return text;
}

// Cells that a line wrote carry its colour, trailing blanks included; all others are '.'.
std::string ExpectedColors(const std::vector<MenuLine>& lines, bool mono) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string colors;
    for (int row = 0; row < ConsoleRows; ++row) {
        const MenuLine line = row < static_cast<int>(lines.size()) ? lines[row] : Blank();
        const int color = line.color == Head ? (mono ? 15 : 14) : line.color;
        const int length = line.color < 0 ? 0 : static_cast<int>(CodePoints(line.text));
        for (int column = 0; column < ConsoleColumns; ++column) {
            colors += column < length ? Hex[color] : '.';
        }
        colors += '\n';
    }
    return colors;
}

// The console after the end of the program: cleared in text colour 7.
std::string AllColour7() {
    std::string colors;
    for (int row = 0; row < ConsoleRows; ++row) {
        colors += std::string(ConsoleColumns, '7') + '\n';
    }
    return colors;
}

std::string Lower(std::string text) {
    for (char& ch : text) {
        if (ch >= 'A' && ch <= 'F') {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    return text;
}

bool HasLineStartingWith(const std::string& prefix) {
    const std::string text = "\n" + ConsoleText();
    return text.find("\n" + prefix) != std::string::npos;
}

// Runs in the folder of the winding data files, so that the winding screen finds them.
class InDataFolder {
  public:
    InDataFolder() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(std::filesystem::path(KV_SOURCE_DIR) / "data");
    }
    ~InDataFolder() { std::filesystem::current_path(previous_); }

  private:
    std::filesystem::path previous_;
};

class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InstallHeadlessBackend();
        ResetGraphics();
        ResetConsole();
        SetMonoMode(false);
    }

    // Runs the program with the key script; returns its exit code.
    static int Run(const std::string& keys) {
        std::string error;
        EXPECT_TRUE(AppendKeyScript(keys, &error)) << error;
        return RunProgram(MainLoop);
    }

    // Text of every cell; colour of every cell that a line wrote (the colour of a cell that
    // only the clearing of the console touched cannot be seen and is left out).
    static void ExpectScreen(const std::vector<MenuLine>& lines, bool mono) {
        EXPECT_EQ(ConsoleText(), ExpectedText(lines));
        const std::string expected = ExpectedColors(lines, mono);
        std::string actual = Lower(ConsoleColors());
        for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
            if (expected[i] == '.') {
                actual[i] = '.';
            }
        }
        EXPECT_EQ(actual, expected);
    }

    static void ExpectMainMenu(bool mono) {
        ExpectScreen(ScreenLines(MainTitle, MainBody(mono)), mono);
    }
};

TEST_F(MenuTest, LineLengthsMatchTheMenuTable) {
    std::vector<std::vector<MenuLine>> screens = {ScreenLines(MainTitle, MainBody(false)),
                                                  ScreenLines(MainTitle, MainBody(true))};
    for (const MenuScreen& screen : Submenus()) {
        screens.push_back(ScreenLines(screen.title, screen.body));
    }
    for (const auto& lines : screens) {
        EXPECT_LE(lines.size(), static_cast<std::size_t>(ConsoleRows));
        for (const MenuLine& line : lines) {
            SCOPED_TRACE(line.text);
            EXPECT_EQ(CodePoints(line.text), static_cast<std::size_t>(line.length));
        }
    }
}

TEST_F(MenuTest, MainMenuAtStartUpInColour) {
    EXPECT_EQ(Run(""), 0);
    ExpectMainMenu(false);
    EXPECT_FALSE(Settings().MonoMode);
    EXPECT_EQ(Settings().ColorScheme.TitleTextColor, 14);
}

TEST_F(MenuTest, KeyZeroSwitchesToBlackAndWhiteAndBack) {
    EXPECT_EQ(Run("0"), 0);
    ExpectMainMenu(true);
    EXPECT_TRUE(Settings().MonoMode);
    EXPECT_EQ(Settings().ColorScheme.TitleBarColor, 8);

    SetUp();
    EXPECT_EQ(Run("00"), 0);
    ExpectMainMenu(false);
    EXPECT_FALSE(Settings().MonoMode);
    EXPECT_EQ(Settings().ColorScheme.TitleBarColor, 4);
}

TEST_F(MenuTest, EverySubmenuScreenInBothModes) {
    for (const bool mono : {false, true}) {
        for (const MenuScreen& screen : Submenus()) {
            SCOPED_TRACE(std::string(screen.name) + (mono ? " black-and-white" : " colour"));
            SetUp();
            EXPECT_EQ(Run((mono ? "0" : "") + screen.keys), 0);
            ExpectScreen(ScreenLines(screen.title, screen.body), mono);
            EXPECT_FALSE(GraphicsOpen());
        }
    }
}

TEST_F(MenuTest, SpaceInEverySubmenuReturnsToTheMainMenu) {
    for (const MenuScreen& screen : Submenus()) {
        SCOPED_TRACE(screen.name);
        SetUp();
        EXPECT_EQ(Run(screen.keys + " "), 0);
        ExpectMainMenu(false);
        // The program goes on: the next key is a main-menu key.
        SetUp();
        EXPECT_EQ(Run(screen.keys + " 2"), 0);
        ExpectScreen(ScreenLines(Submenus()[1].title, Submenus()[1].body), false);
    }
}

TEST_F(MenuTest, UnlistedSubmenuKeyLeavesTheSubmenuAndGoesBackToTheMainLoop) {
    const std::vector<MenuScreen> menus = Submenus();
    // 'x' leaves the DC menu standing.
    EXPECT_EQ(Run("1x"), 0);
    ExpectScreen(ScreenLines(menus[0].title, menus[0].body), false);
    // The next key is read as a main-menu key.
    SetUp();
    EXPECT_EQ(Run("1x2"), 0);
    ExpectScreen(ScreenLines(menus[1].title, menus[1].body), false);
    // The cylindrical-rotor menu's '9' goes back the same way; '4' is then the main menu's.
    SetUp();
    EXPECT_EQ(Run("4194"), 0);
    ExpectScreen(ScreenLines(menus[5].title, menus[5].body), false);
}

TEST_F(MenuTest, SpaceAfterAnUnlistedSubmenuKeyEndsTheProgram) {
    // The key after 'x' is a main-menu key: the space bar ends the program, the '2' after it
    // is never read.
    EXPECT_EQ(Run("1x 2"), 0);
    EXPECT_EQ(ConsoleText(), ExpectedText({}));
    EXPECT_EQ(ConsoleColors(), AllColour7());
}

TEST_F(MenuTest, SpaceInTheMainMenuEndsWithClearedConsoleInColour7) {
    EXPECT_EQ(Run(" 1"), 0);
    EXPECT_EQ(ConsoleText(), ExpectedText({}));
    EXPECT_EQ(ConsoleColors(), AllColour7());
    EXPECT_EQ(GetTextColor(), 7);
    EXPECT_EQ(CursorRow(), 0);
    EXPECT_EQ(CursorColumn(), 0);
}

TEST_F(MenuTest, BlackAndWhiteModeHoldsInTheSubmenus) {
    const std::vector<MenuScreen> menus = Submenus();
    EXPECT_EQ(Run("041"), 0);
    ExpectScreen(ScreenLines(menus[6].title, menus[6].body), true);
    EXPECT_EQ(Settings().ColorScheme.TitleTextColor, 15);
    // Back in the main menu the choice still holds.
    SetUp();
    EXPECT_EQ(Run("041 "), 0);
    ExpectMainMenu(true);
    // The demonstrations started from there run in black and white too.
    for (const std::string path : {"0411", "0412"}) {
        SCOPED_TRACE(path);
        SetUp();
        EXPECT_EQ(Run(path), 0);
        EXPECT_TRUE(GraphicsOpen());
        EXPECT_TRUE(Settings().MonoMode);
        EXPECT_EQ(Settings().ColorScheme.StatusPanelColor, 8);
    }
}

TEST_F(MenuTest, WindingMenuQuirks) {
    // Its space-bar line reads ENDE, yet the space bar returns to the main menu.
    EXPECT_EQ(Run("5 "), 0);
    ExpectMainMenu(false);
    // '7' starts nothing; the menu stays on the screen.
    SetUp();
    EXPECT_EQ(Run("57"), 0);
    EXPECT_FALSE(GraphicsOpen());
    ExpectScreen(ScreenLines(Submenus()[9].title, Submenus()[9].body), false);
}

// The winding screen names the file it reads below its slot strip, at (120, 385).
TEST_F(MenuTest, WindingMenuKeysChooseTheDataFile) {
    const InDataFolder dataFolder;
    const char* names[] = {"DAHL1.DAT", "DAHL2.DAT",  "DAHL3.DAT",
                           "DAHL4.DAT", "SPSZW2.DAT", "SPSZW3.DAT"};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(names[k]);
        SetUp();
        SetTextLogging(true);
        Run(std::string{'5', static_cast<char>('1' + k)});
        std::vector<std::string> shown;
        for (const DrawnText& t : DrawnTexts()) {
            if (t.x == 120 && t.y == 385) {
                shown.push_back(t.text);
            }
        }
        SetTextLogging(false);
        EXPECT_EQ(shown, std::vector<std::string>{names[k]});
    }
}

// Every demonstration of the menu tree: the graphics screen is open while it runs, and the
// space bar brings back the main menu without ending the program.
TEST_F(MenuTest, EveryDemonstrationOpensTheGraphicsScreenAndReturnsOnSpace) {
    const InDataFolder dataFolder;
    const std::vector<std::string> paths = ScreenLinePaths();
    EXPECT_EQ(paths.size(), 17u); // twelve demonstrations, the winding screen on six files
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        SetUp();
        EXPECT_EQ(Run(path), 0);
        EXPECT_TRUE(GraphicsOpen());
        // The script ends as soon as the program finds no key waiting: the 'x' (a key the
        // main menu ignores) lets the demonstration return first.
        SetUp();
        EXPECT_EQ(Run(path + " x"), 0);
        EXPECT_FALSE(GraphicsOpen());
        ExpectMainMenu(false);
        SetUp();
        EXPECT_EQ(Run(path + " 1"), 0);
        ExpectScreen(ScreenLines(Submenus()[0].title, Submenus()[0].body), false);
    }
}

TEST_F(MenuTest, StartUpWritesTheStartValues) {
    ModelStateData& ms = ModelState();
    ms.HeadSize = 0.5;
    ms.AutoLabels = true;
    ms.PhasorTable[3].Width = 1;
    ms.AxisTable[2].AxisText = "x";
    ms.DiagramView[2].OriginX = 1;
    EXPECT_EQ(Run(""), 0);
    EXPECT_EQ(ms.HeadSize, 0.06);
    EXPECT_FALSE(ms.AutoLabels);
    EXPECT_EQ(ms.PhasorTable[3].Width, 5);
    EXPECT_EQ(ms.AxisTable[2].AxisText, "");
    EXPECT_EQ(ms.DiagramView[2].OriginX, 427);
}

TEST_F(MenuTest, NoGraphicsScreenEndsTheProgramAfterEnter) {
    InstallHeadlessBackend(NoGraphics());
    // The DC menu takes rows 0..18; the message stands on the next line. The '2' after Enter
    // is never read.
    std::string error;
    ASSERT_TRUE(AppendKeyScript("11x{enter}2", &error)) << error;
    EXPECT_EQ(RunProgram(MainLoop), 0);
    std::string row;
    for (int column = 0; column < ConsoleColumns; ++column) {
        row += static_cast<char>(GetCell(19, column).ch);
    }
    const std::string prefix = "Graphik-Fehler : -";
    ASSERT_EQ(row.substr(0, prefix.size()), prefix);
    const std::size_t digits = row.find_first_not_of("0123456789", prefix.size());
    ASSERT_GT(digits, prefix.size());
    EXPECT_EQ(row.substr(digits), std::string(ConsoleColumns - digits, ' '));
    EXPECT_EQ(GetCell(18, 60).ch, 'K'); // the DC menu is still there
}

TEST_F(MenuTest, NoGraphicsScreenForTheOwnScreensReturnsToTheMainMenu) {
    const InDataFolder dataFolder;
    for (const std::string path : {"51", "4131", "4132"}) {
        SCOPED_TRACE(path);
        InstallHeadlessBackend(NoGraphics());
        ResetConsole();
        std::string error;
        ASSERT_TRUE(AppendKeyScript(path, &error)) << error;
        EXPECT_EQ(RunProgram(MainLoop), 0);
        EXPECT_TRUE(HasLineStartingWith("Graphik-Fehler : -"));

        InstallHeadlessBackend(NoGraphics());
        ResetConsole();
        ASSERT_TRUE(AppendKeyScript(path + "{enter}", &error)) << error;
        EXPECT_EQ(RunProgram(MainLoop), 0);
        EXPECT_FALSE(GraphicsOpen());
        ExpectMainMenu(false);

        InstallHeadlessBackend(NoGraphics());
        ResetConsole();
        ASSERT_TRUE(AppendKeyScript(path + "{enter}2", &error)) << error;
        EXPECT_EQ(RunProgram(MainLoop), 0);
        ExpectScreen(ScreenLines(Submenus()[1].title, Submenus()[1].body), false);
    }
}

} // namespace
