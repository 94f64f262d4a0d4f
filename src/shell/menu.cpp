// The main loop and the menu tree: one table holds every menu screen (its title line, its lines
// with their keys and what each key starts: a submenu or a demonstration, and its space-bar
// line) and serves both the drawing of the screens and the dispatch of their keys. A
// demonstration's line starts the screen that the screen list (screens.h) has at its menu keys;
// most run inside the graphics wrapper (open, clear, run, close), the winding and load-step
// screens open and close their own graphics screen.
#include "shell/menu.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "models2/model_state.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "session/export.h"
#include "session/screen.h"
#include "session/settings.h"
#include "shell/help_sheet.h"
#include "shell/screens.h"

void ResetSharedState() {
    ResetModelState();
}

namespace {

// Every line of the menu screens, trailing blanks included. An English line keeps the width of
// its German one where the German is padded to a width and the English fits in it; a longer
// one ends with one blank as its German one does, inside the 80 columns.
enum class Txt {
    TitleBlock1,
    TitleBlock2,
    TitleBlock3,
    SpaceToMainMenu,
    MainTitle,
    MainDcMachine,
    MainRotatingField,
    MainInductionMachine,
    MainSynchronousMachine,
    MainWinding,
    MainToBlackAndWhite,
    MainToColour,
    MainQuit,
    DcTitle,
    DcCoilCurrents,
    RotatingFieldTitle,
    RotatingFieldLoading,
    InductionTitle,
    InductionSingleFed,
    InductionDoublyFed,
    SingleFedTitle,
    SingleFedPhasors,
    SingleFedLoadings,
    DoublyFedTitle,
    DoublyFedPhasors,
    SynchronousTitle,
    SynchronousCylindrical,
    SynchronousSalient,
    CylindricalTitle,
    CylindricalCondenser,
    CylindricalPhasors,
    CylindricalLoadStep,
    LoadStepSmaller,
    LoadStepLarger,
    SalientTitle,
    SalientPhasors,
    SalientXdEqualsXq,
    WindingTitle,
    WindingQuestion,
    WindingFile1,
    WindingFile2,
    WindingFile3,
    WindingFile4,
    WindingFile5,
    WindingFile6,
    WindingExit,
    Count
};

constexpr TextTable<Txt> Texts = {
    {Txt::TitleBlock1, "   ╔═════════╗    Grundlagen der elektrischen Energietechnik",
     "   ╔═════════╗    Principles of Electrical Power Engineering"},
    {Txt::TitleBlock2, "   ║ Z E K O ║    Elektrische Maschinen                     ",
     "   ║ Z E K O ║    Electrical Machines                       "},
    {Txt::TitleBlock3, "   ╚═════════╝    Prof. Dr.-Ing. Brentol                    ",
     "   ╚═════════╝    Prof. Dr.-Ing. Brentol                    "},
    {Txt::SpaceToMainMenu, "     [SPACE]  Eingangsmenue", "     [SPACE]  Main menu"},
    {Txt::MainTitle, "                  Eingangsmenue                             ",
     "                  Main menu                                 "},
    {Txt::MainDcMachine, "       [1]    Gleichstrommaschine ",
     "       [1]    DC machine          "},
    {Txt::MainRotatingField, "       [2]    Drehfeldmaschine    ",
     "       [2]    Rotating-field machine "},
    {Txt::MainInductionMachine, "       [3]    Asynchronmaschine   ",
     "       [3]    Induction machine   "},
    {Txt::MainSynchronousMachine, "       [4]    Synchronmaschine    ",
     "       [4]    Synchronous machine "},
    {Txt::MainWinding, "       [5]    Drehstromwicklung   ", "       [5]    Three-phase winding "},
    {Txt::MainToBlackAndWhite, "       [0]    Schwarzweißdarstellung ",
     "       [0]    Black-and-white display "},
    {Txt::MainToColour, "       [0]    Farbige    Darstellung           ",
     "       [0]    Colour display                   "},
    {Txt::MainQuit, "     [SPACE]  ENDE", "     [SPACE]  QUIT"},
    {Txt::DcTitle, "                  Menue - Gleichstrommaschine               ",
     "                  Menu - DC machine                         "},
    {Txt::DcCoilCurrents, "       [1]    Stromfluß durch die Spulen ",
     "       [1]    Current flow through the coils "},
    {Txt::RotatingFieldTitle, "                  Menue - Drehfeldmaschinen                 ",
     "                  Menu - Rotating-field machines            "},
    {Txt::RotatingFieldLoading, "       [1]   Strombelagsverteilung ",
     "       [1]   Current-loading distribution "},
    {Txt::InductionTitle, "                  Menue - Asynchronmaschinen                  ",
     "                  Menu - Induction machines                   "},
    {Txt::InductionSingleFed, "       [1]    einfachgespeiste Asynchronmaschine ",
     "       [1]    Singly-fed induction machine       "},
    {Txt::InductionDoublyFed, "       [2]    doppeltgespeiste Asynchronmaschine ",
     "       [2]    Doubly-fed induction machine       "},
    {Txt::SingleFedTitle, "                  Menue: einfachgespeiste Asynchronmaschinen",
     "                  Menu: singly-fed induction machines       "},
    {Txt::SingleFedPhasors, "       [1]    Zeigerdiagramm der Ströme und Spannungen ",
     "       [1]    Phasor diagram of the currents and voltages "},
    {Txt::SingleFedLoadings, "       [2]    Zeigerdiagramm der Strombeläge ",
     "       [2]    Phasor diagram of the current loadings "},
    {Txt::DoublyFedTitle, "                  Menue: doppeltgespeiste Asynchronmaschinen",
     "                  Menu: doubly-fed induction machines       "},
    {Txt::DoublyFedPhasors, "       [1]    Zeigerdiagramm der Ströme und Spannungen ",
     "       [1]    Phasor diagram of the currents and voltages "},
    {Txt::SynchronousTitle, "                  Menue - Synchronmaschine                  ",
     "                  Menu - Synchronous machine                "},
    {Txt::SynchronousCylindrical, "       [1]    Vollpolsynchronmaschine                       ",
     "       [1]    Cylindrical-rotor synchronous machine         "},
    {Txt::SynchronousSalient, "       [2]    Schenkelpolsynchronmaschine                   ",
     "       [2]    Salient-pole synchronous machine              "},
    {Txt::CylindricalTitle, "                  Menue - Vollpolsynchronmaschine           ",
     "                  Menu - Cylindrical-rotor synchronous machine"},
    {Txt::CylindricalCondenser, "       [1]    Zeigerdiagramm im Phasenschieberbetrieb ",
     "       [1]    Phasor diagram for operation as a synchronous condenser "},
    {Txt::CylindricalPhasors, "       [2]    Zeigerdiagramm der Ströme und Spannungen ",
     "       [2]    Phasor diagram of the currents and voltages "},
    {Txt::CylindricalLoadStep, "       [3]    Einschwingverhalten beim Lastsprung      ",
     "       [3]    Transient response to a load step        "},
    {Txt::LoadStepSmaller, "       [1]    Lastsprung ist kleiner als die max. Belastbarkeit",
     "       [1]    Load step below the pull-out torque"},
    {Txt::LoadStepLarger, "       [2]    Lastsprung ist größer als die max. Belastbarkeit",
     "       [2]    Load step above the pull-out torque"},
    {Txt::SalientTitle, "                  Menue - Schenkelpolsynchronmaschine       ",
     "                  Menu - Salient-pole synchronous machine   "},
    {Txt::SalientPhasors, "       [1]    Zeigerdiagramm der Ströme               ",
     "       [1]    Phasor diagram of the currents          "},
    {Txt::SalientXdEqualsXq, "       [2]    Zeigerdiagramm der Ströme ( Sonderfall Xd = Xq )",
     "       [2]    Phasor diagram of the currents (special case Xd = Xq)"},
    {Txt::WindingTitle, "                  Drehstromwicklung (Zweischichtwicklung)   ",
     "                  Three-phase winding (double-layer winding)"},
    {Txt::WindingQuestion, "       Welchen Datensatz möchten Sie verwenden?  ",
     "       Which data set do you want to use?        "},
    {Txt::WindingFile1, "       [1]    DAHL1.DAT ", "       [1]    DAHL1.DAT "},
    {Txt::WindingFile2, "       [2]    DAHL2.DAT ", "       [2]    DAHL2.DAT "},
    {Txt::WindingFile3, "       [3]    DAHL3.DAT ", "       [3]    DAHL3.DAT "},
    {Txt::WindingFile4, "       [4]    DAHL4.DAT ", "       [4]    DAHL4.DAT "},
    {Txt::WindingFile5, "       [5]    SPSZW2.DAT ", "       [5]    SPSZW2.DAT "},
    {Txt::WindingFile6, "       [6]    SPSZW3.DAT ", "       [6]    SPSZW3.DAT "},
    // The winding menu's German space-bar line names an end, yet the space bar there returns to
    // the main menu like that of every submenu, as the English line says.
    {Txt::WindingExit, "     [SPACE]  ENDE", "     [SPACE]  Main menu"},
};

enum class MenuId {
    Main,
    DcMachine,
    RotatingField,
    InductionMachine,
    SingleFed,
    DoublyFed,
    SynchronousMachine,
    CylindricalRotor,
    LoadStep,
    SalientPole,
    Winding,
    Count
};

// What a menu line is and what its key does.
enum class Kind {
    Blank,        // an empty line
    Text,         // a line without a key
    Submenu,      // the key draws the submenu and reads its key
    Screen,       // the key runs the screen list's demonstration at these menu keys
    ColourSwitch, // the key switches colour mode; the line names the other mode
    SpaceBar      // the space-bar line: back to the main menu, in the main menu the end
};

struct MenuLine {
    Kind kind = Kind::Blank;
    char key = 0;
    Txt text = Txt::Count;
    Txt monoText = Txt::Count; // ColourSwitch: the line in black-and-white mode
    MenuId submenu = MenuId::Main;
};

constexpr MenuLine Blank() {
    return {};
}
constexpr MenuLine Text(Txt text) {
    return {.kind = Kind::Text, .text = text};
}
constexpr MenuLine ToMenu(char key, Txt text, MenuId submenu) {
    return {.kind = Kind::Submenu, .key = key, .text = text, .submenu = submenu};
}
constexpr MenuLine Screen(char key, Txt text) {
    return {.kind = Kind::Screen, .key = key, .text = text};
}
constexpr MenuLine SpaceBar(Txt text) {
    return {.kind = Kind::SpaceBar, .key = ' ', .text = text};
}

constexpr MenuLine MainLines[] = {
    ToMenu('1', Txt::MainDcMachine, MenuId::DcMachine),
    ToMenu('2', Txt::MainRotatingField, MenuId::RotatingField),
    ToMenu('3', Txt::MainInductionMachine, MenuId::InductionMachine),
    ToMenu('4', Txt::MainSynchronousMachine, MenuId::SynchronousMachine),
    ToMenu('5', Txt::MainWinding, MenuId::Winding),
    {.kind = Kind::ColourSwitch,
     .key = '0',
     .text = Txt::MainToBlackAndWhite,
     .monoText = Txt::MainToColour},
    Blank(),
    Blank(),
    SpaceBar(Txt::MainQuit),
};
constexpr MenuLine DcMachineLines[] = {
    Screen('1', Txt::DcCoilCurrents), Blank(), Blank(), Blank(), Blank(),
    SpaceBar(Txt::SpaceToMainMenu),
};
constexpr MenuLine RotatingFieldLines[] = {
    Screen('1', Txt::RotatingFieldLoading),
    Blank(),
    Blank(),
    SpaceBar(Txt::SpaceToMainMenu),
};
constexpr MenuLine InductionMachineLines[] = {
    ToMenu('1', Txt::InductionSingleFed, MenuId::SingleFed),
    ToMenu('2', Txt::InductionDoublyFed, MenuId::DoublyFed),
    Blank(),
    Blank(),
    SpaceBar(Txt::SpaceToMainMenu),
};
constexpr MenuLine SingleFedLines[] = {
    Screen('1', Txt::SingleFedPhasors), Screen('2', Txt::SingleFedLoadings), Blank(), Blank(),
    SpaceBar(Txt::SpaceToMainMenu),
};
constexpr MenuLine DoublyFedLines[] = {
    Screen('1', Txt::DoublyFedPhasors),
    Blank(),
    Blank(),
    SpaceBar(Txt::SpaceToMainMenu),
};
constexpr MenuLine SynchronousMachineLines[] = {
    ToMenu('1', Txt::SynchronousCylindrical, MenuId::CylindricalRotor),
    ToMenu('2', Txt::SynchronousSalient, MenuId::SalientPole),
    Blank(),
    Blank(),
    SpaceBar(Txt::SpaceToMainMenu),
};
constexpr MenuLine CylindricalRotorLines[] = {
    Screen('1', Txt::CylindricalCondenser),
    Screen('2', Txt::CylindricalPhasors),
    ToMenu('3', Txt::CylindricalLoadStep, MenuId::LoadStep),
    Blank(),
    Blank(),
    SpaceBar(Txt::SpaceToMainMenu),
};
constexpr MenuLine LoadStepLines[] = {
    Screen('1', Txt::LoadStepSmaller), Screen('2', Txt::LoadStepLarger), Blank(), Blank(),
    SpaceBar(Txt::SpaceToMainMenu),
};
constexpr MenuLine SalientPoleLines[] = {
    Screen('1', Txt::SalientPhasors), Screen('2', Txt::SalientXdEqualsXq), Blank(), Blank(),
    SpaceBar(Txt::SpaceToMainMenu),
};
constexpr MenuLine WindingLines[] = {
    Blank(),
    Text(Txt::WindingQuestion),
    Blank(),
    Screen('1', Txt::WindingFile1),
    Screen('2', Txt::WindingFile2),
    Screen('3', Txt::WindingFile3),
    Screen('4', Txt::WindingFile4),
    Screen('5', Txt::WindingFile5),
    Screen('6', Txt::WindingFile6),
    Blank(),
    SpaceBar(Txt::WindingExit),
};

// The menu screens, each drawn from its entry of the table below by ShowMenu.
void ShowMainMenu();
void ShowDcMachineMenu();
void ShowRotatingFieldMenu();
void ShowInductionMachineMenu();
void ShowSingleFedMenu();
void ShowDoublyFedMenu();
void ShowSynchronousMachineMenu();
void ShowCylindricalRotorMenu();
void ShowLoadStepMenu();
void ShowSalientPoleMenu();
void ShowWindingMenu();

struct Menu {
    MenuId id;
    Txt title;
    std::span<const MenuLine> lines;
    void (*show)(); // draws the menu screen
};

// In the order of MenuId. The load-step menu has the title of the cylindrical-rotor menu.
constexpr std::array<Menu, static_cast<std::size_t>(MenuId::Count)> Menus = {{
    {MenuId::Main, Txt::MainTitle, MainLines, ShowMainMenu},
    {MenuId::DcMachine, Txt::DcTitle, DcMachineLines, ShowDcMachineMenu},
    {MenuId::RotatingField, Txt::RotatingFieldTitle, RotatingFieldLines, ShowRotatingFieldMenu},
    {MenuId::InductionMachine, Txt::InductionTitle, InductionMachineLines,
     ShowInductionMachineMenu},
    {MenuId::SingleFed, Txt::SingleFedTitle, SingleFedLines, ShowSingleFedMenu},
    {MenuId::DoublyFed, Txt::DoublyFedTitle, DoublyFedLines, ShowDoublyFedMenu},
    {MenuId::SynchronousMachine, Txt::SynchronousTitle, SynchronousMachineLines,
     ShowSynchronousMachineMenu},
    {MenuId::CylindricalRotor, Txt::CylindricalTitle, CylindricalRotorLines,
     ShowCylindricalRotorMenu},
    {MenuId::LoadStep, Txt::CylindricalTitle, LoadStepLines, ShowLoadStepMenu},
    {MenuId::SalientPole, Txt::SalientTitle, SalientPoleLines, ShowSalientPoleMenu},
    {MenuId::Winding, Txt::WindingTitle, WindingLines, ShowWindingMenu},
}};

constexpr bool MenusInIdOrder() {
    for (std::size_t i = 0; i < Menus.size(); ++i) {
        if (static_cast<std::size_t>(Menus[i].id) != i) {
            return false;
        }
    }
    return true;
}
static_assert(MenusInIdOrder(), "the menus follow the order of their ids");

const Menu& MenuOf(MenuId id) {
    return Menus[static_cast<std::size_t>(id)];
}

// The line whose key was pressed, or nullptr.
const MenuLine* LineOfKey(const Menu& menu, char key) {
    for (const MenuLine& line : menu.lines) {
        if (line.kind != Kind::Blank && line.kind != Kind::Text && line.key == key) {
            return &line;
        }
    }
    return nullptr;
}

// Tells the help sheet the menu whose keys are read: its title and its lines as shown.
void DescribeMenu(MenuId id) {
    const Menu& menu = MenuOf(id);
    std::array<std::string_view, 16> lines{};
    std::size_t count = 0;
    for (const MenuLine& line : menu.lines) {
        if (line.kind != Kind::Blank && count < lines.size()) {
            lines[count++] = Texts(
                line.kind == Kind::ColourSwitch && Settings().MonoMode ? line.monoText : line.text);
        }
    }
    SheetShowsMenu(Texts(menu.title), std::span<const std::string_view>(lines.data(), count));
}

// A menu screen: ClrScr; the title block in yellow (white in black-and-white mode); the menu
// title; the lines in white (the colour switch in light grey); four blank lines and the credit
// line in dark grey.
void ShowMenu(MenuId id) {
    const Menu& menu = MenuOf(id);
    DescribeMenu(id);
    ClrScr();
    TextColor(Settings().MonoMode ? White : Yellow);
    Writeln();
    Writeln(Texts(Txt::TitleBlock1));
    Writeln(Texts(Txt::TitleBlock2));
    Writeln(Texts(Txt::TitleBlock3));
    Writeln();
    Writeln(Texts(menu.title));
    Writeln();
    Writeln();
    for (const MenuLine& line : menu.lines) {
        if (line.kind == Kind::Blank) {
            Writeln();
        } else if (line.kind == Kind::ColourSwitch) {
            TextColor(LightGray);
            Writeln(Texts(Settings().MonoMode ? line.monoText : line.text));
        } else {
            TextColor(White);
            Writeln(Texts(line.text));
        }
    }
    for (int i = 0; i < 4; ++i) {
        Writeln();
    }
    TextColor(DarkGray);
    Writeln(std::string(60, ' ') + CreditText);
}

void ShowMainMenu() {
    ShowMenu(MenuId::Main);
}
void ShowDcMachineMenu() {
    ShowMenu(MenuId::DcMachine);
}
void ShowRotatingFieldMenu() {
    ShowMenu(MenuId::RotatingField);
}
void ShowInductionMachineMenu() {
    ShowMenu(MenuId::InductionMachine);
}
void ShowSingleFedMenu() {
    ShowMenu(MenuId::SingleFed);
}
void ShowDoublyFedMenu() {
    ShowMenu(MenuId::DoublyFed);
}
void ShowSynchronousMachineMenu() {
    ShowMenu(MenuId::SynchronousMachine);
}
void ShowCylindricalRotorMenu() {
    ShowMenu(MenuId::CylindricalRotor);
}
void ShowLoadStepMenu() {
    ShowMenu(MenuId::LoadStep);
}
void ShowSalientPoleMenu() {
    ShowMenu(MenuId::SalientPole);
}
void ShowWindingMenu() {
    ShowMenu(MenuId::Winding);
}

// A demonstration that runs on the graphics screen opened and closed here.
ScreenEnd GraphicsWrapper(const ScreenStart& demo) {
    OpenGraphics();
    StartGraphicsMode();
    ClearDevice();
    BeginScreenTables();
    const ScreenEnd end = RunStart(demo);
    BeginScreenTables();
    CloseGraph();
    ResetSharedState();
    ShowMainMenu();
    return end;
}

// A demonstration that opens and closes its graphics screen itself.
ScreenEnd OwnScreen(const ScreenStart& demo) {
    BeginScreenTables();
    const ScreenEnd end = RunStart(demo);
    BeginScreenTables();
    ResetSharedState();
    ShowMainMenu();
    return end;
}

// The keys typed from the main menu to reach a menu or one of its lines; the menus nest three
// deep. Kept in place, so that the frames of the menus hold nothing to clean up.
class MenuPath {
  public:
    MenuPath Then(char key) const {
        MenuPath next = *this;
        if (next.size_ < next.keys_.size()) {
            next.keys_[next.size_++] = key;
        }
        return next;
    }
    std::string_view Keys() const { return {keys_.data(), size_}; }
    bool InMainMenu() const { return size_ == 0; }

  private:
    std::array<char, 7> keys_{};
    std::size_t size_ = 0;
};

ScreenEnd Submenu(MenuId id, MenuPath path);

// The screen at the menu keys; a screen line that the screen list does not hold starts nothing.
// The help sheet gets the screen's key help and its title, the menu line.
ScreenEnd StartScreen(MenuPath path, std::string_view menuLine) {
    const FoundStart found = FindScreenStart(path.Keys());
    if (found.start == nullptr) {
        return ScreenEnd::BackToMenu;
    }
    const std::initializer_list<KeyHelp>& help = found.row->keys.help;
    SheetShowsScreen(std::span<const KeyHelp>(help.begin(), help.size()), menuLine);
    return found.row->ownGraphics ? OwnScreen(*found.start) : GraphicsWrapper(*found.start);
}

// What the key of a line does in the menu at the menu keys path, and how it ended: the
// space-bar line of the main menu ends the program, every other line leads back to a menu.
ScreenEnd Follow(const MenuLine& line, MenuPath path) {
    const bool inMainMenu = path.InMainMenu();
    switch (line.kind) {
    case Kind::Blank:
    case Kind::Text:
        break;
    case Kind::Submenu:
        return Submenu(line.submenu, path.Then(line.key));
    case Kind::Screen:
        return StartScreen(path.Then(line.key), Texts(line.text));
    case Kind::ColourSwitch:
        SetMonoMode(!Settings().MonoMode);
        ShowMainMenu();
        break;
    case Kind::SpaceBar:
        if (inMainMenu) {
            return ScreenEnd::EndProgram;
        }
        ShowMainMenu();
        break;
    }
    return ScreenEnd::BackToMenu;
}

// Every submenu screen starts from the start values and the current colour mode; its key is
// read with the wait of the main loop, with the text colour black as there. A key the menu
// does not list draws nothing: the submenu stays on the console and the next key is the main
// menu's.
ScreenEnd Submenu(MenuId id, MenuPath path) {
    ResetSharedState();
    ApplyColorScheme();
    TextColor(Black);
    MenuOf(id).show();
    WaitKey();
    TextColor(Black);
    const char key = ReadKey();
    if (const MenuLine* line = LineOfKey(MenuOf(id), key)) {
        return Follow(*line, path);
    }
    // The submenu stays on the console, but the next key is the main menu's.
    DescribeMenu(MenuId::Main);
    return ScreenEnd::BackToMenu;
}

// The menu keys of every submenu below the menu at path, depth first, and of every screen line.
void CollectPaths(MenuId id, const std::string& path, std::vector<std::string>* submenus,
                  std::vector<std::string>* screens) {
    for (const MenuLine& line : MenuOf(id).lines) {
        if (line.kind == Kind::Submenu) {
            submenus->push_back(path + line.key);
            CollectPaths(line.submenu, path + line.key, submenus, screens);
        } else if (line.kind == Kind::Screen) {
            screens->push_back(path + line.key);
        }
    }
}

} // namespace

NamedTextTable MenuTexts() {
    return {"menu", Texts.Rows()};
}

std::vector<std::string> SubmenuPaths() {
    std::vector<std::string> submenus;
    std::vector<std::string> screens;
    CollectPaths(MenuId::Main, "", &submenus, &screens);
    return submenus;
}

std::vector<std::string> ScreenLinePaths() {
    std::vector<std::string> submenus;
    std::vector<std::string> screens;
    CollectPaths(MenuId::Main, "", &submenus, &screens);
    return screens;
}

void MainLoop() {
    InstallHelpSheet();
    ResetSharedState();
    ResetColorScheme();
    TextColor(Black);
    ShowMainMenu();
    ScreenEnd end = ScreenEnd::BackToMenu;
    do {
        WaitKey();
        TextColor(Black);
        const char key = ReadKey();
        if (const MenuLine* line = LineOfKey(MenuOf(MenuId::Main), key)) {
            end = Follow(*line, MenuPath{});
        }
    } while (end != ScreenEnd::EndProgram);
    TextColor(LightGray);
    ClrScr();
    ExitProgram(0);
}
