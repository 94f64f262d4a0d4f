// The main loop and the menu tree: one table holds every menu screen (its title line, its lines
// with their keys and what each key starts: a submenu or a demonstration, and its space-bar
// line) and serves both the drawing of the screens and the dispatch of their keys. Most
// demonstrations run inside the graphics wrapper (open, clear, run, close); the winding and
// load-step screens open and close their own graphics screen.
#include "shell/menu.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "demos/dc_machine.h"
#include "demos/phase_shifter.h"
#include "demos/rotating_field.h"
#include "models2/induction_model.h"
#include "models2/model_state.h"
#include "models2/synchronous_model.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "session/export.h"
#include "session/machine_data.h"
#include "session/screen.h"
#include "session/shared_state.h"
#include "shell/help_sheet.h"
#include "transient/load_step_screen.h"
#include "winding/winding_screen.h"
#include "workbench/doubly_fed_screen.h"
#include "workbench/induction_screen.h"
#include "workbench/salient_pole_screen.h"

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
    Wrapped,      // the key runs the demonstration inside the graphics wrapper
    OwnScreen,    // the key runs a demonstration that opens its graphics screen itself
    WindingFile,  // the key stores the file name and runs the winding screen with it
    ColourSwitch, // the key switches colour mode; the line names the other mode
    SpaceBar      // the space-bar line: back to the main menu, in the main menu the end
};

struct MenuLine {
    Kind kind = Kind::Blank;
    char key = 0;
    Txt text = Txt::Count;
    Txt monoText = Txt::Count; // ColourSwitch: the line in black-and-white mode
    MenuId submenu = MenuId::Main;
    void (*demo)() = nullptr;
    const char* windingFile = nullptr;
    SheetDemo help = SheetDemo::Count; // the keys the help sheet explains for the demonstration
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
constexpr MenuLine Wrapped(char key, Txt text, SheetDemo help, void (*demo)()) {
    return {.kind = Kind::Wrapped, .key = key, .text = text, .demo = demo, .help = help};
}
constexpr MenuLine Own(char key, Txt text, SheetDemo help, void (*demo)()) {
    return {.kind = Kind::OwnScreen, .key = key, .text = text, .demo = demo, .help = help};
}
constexpr MenuLine File(char key, Txt text, const char* name) {
    return {.kind = Kind::WindingFile,
            .key = key,
            .text = text,
            .windingFile = name,
            .help = SheetDemo::Winding};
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
    Wrapped('1', Txt::DcCoilCurrents, SheetDemo::DcCoilCurrents, RunDcCoilCurrents),
    Blank(),
    Blank(),
    Blank(),
    Blank(),
    SpaceBar(Txt::SpaceToMainMenu),
};
constexpr MenuLine RotatingFieldLines[] = {
    Wrapped('1', Txt::RotatingFieldLoading, SheetDemo::CurrentLoading, RunCurrentLoading),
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
    Wrapped('1', Txt::SingleFedPhasors, SheetDemo::InductionPhasors, InductionPhasorScreen),
    Wrapped('2', Txt::SingleFedLoadings, SheetDemo::InductionLoading, RunInductionLoadingDiagram),
    Blank(),
    Blank(),
    SpaceBar(Txt::SpaceToMainMenu),
};
constexpr MenuLine DoublyFedLines[] = {
    Wrapped('1', Txt::DoublyFedPhasors, SheetDemo::DoublyFed, DoublyFedPhasorScreen),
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
    Wrapped('1', Txt::CylindricalCondenser, SheetDemo::PhaseShifter, RunPhaseShifter),
    Wrapped('2', Txt::CylindricalPhasors, SheetDemo::SynchronousDiagram, RunSynchronousDiagram),
    ToMenu('3', Txt::CylindricalLoadStep, MenuId::LoadStep),
    Blank(),
    Blank(),
    SpaceBar(Txt::SpaceToMainMenu),
};
constexpr MenuLine LoadStepLines[] = {
    Own('1', Txt::LoadStepSmaller, SheetDemo::LoadStep,
        [] { RunLoadStep(LoadStepVariant::Smaller); }),
    Own('2', Txt::LoadStepLarger, SheetDemo::LoadStep,
        [] { RunLoadStep(LoadStepVariant::Larger); }),
    Blank(),
    Blank(),
    SpaceBar(Txt::SpaceToMainMenu),
};
// The reactances Xd and Xq of the two salient-pole screens.
constexpr MenuLine SalientPoleLines[] = {
    Wrapped('1', Txt::SalientPhasors, SheetDemo::SalientPole,
            [] {
                const SalientPoleData& pole = CurrentMachineData().SalientPole;
                SalientPolePhasorScreen(pole.Xd, pole.Xq);
            }),
    Wrapped('2', Txt::SalientXdEqualsXq, SheetDemo::SalientXdEqualsXq,
            [] {
                // The special case of the same machine: the quadrature reactance made equal to Xd.
                const Real xd = CurrentMachineData().SalientPole.Xd;
                SalientPolePhasorScreen(xd, xd);
            }),
    Blank(),
    Blank(),
    SpaceBar(Txt::SpaceToMainMenu),
};
constexpr MenuLine WindingLines[] = {
    Blank(),
    Text(Txt::WindingQuestion),
    Blank(),
    File('1', Txt::WindingFile1, "DAHL1.DAT"),
    File('2', Txt::WindingFile2, "DAHL2.DAT"),
    File('3', Txt::WindingFile3, "DAHL3.DAT"),
    File('4', Txt::WindingFile4, "DAHL4.DAT"),
    File('5', Txt::WindingFile5, "SPSZW2.DAT"),
    File('6', Txt::WindingFile6, "SPSZW3.DAT"),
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
            lines[count++] =
                Texts(line.kind == Kind::ColourSwitch && MonoMode ? line.monoText : line.text);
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
    TextColor(MonoMode ? White : Yellow);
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
            Writeln(Texts(MonoMode ? line.monoText : line.text));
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
void GraphicsWrapper(void (*demo)()) {
    OpenGraphics();
    StartGraphicsMode();
    ClearDevice();
    BeginScreenTables();
    demo();
    BeginScreenTables();
    CloseGraph();
    ResetSharedState();
    ShowMainMenu();
}

// A demonstration that opens and closes its graphics screen itself.
void OwnScreen(void (*demo)()) {
    BeginScreenTables();
    demo();
    BeginScreenTables();
    ResetSharedState();
    ShowMainMenu();
}

void RunWindingScreen() {
    ShowWindingAnalysis(WindingFileName);
}

void Submenu(MenuId id);

// What the key of a line does. In the main menu the space-bar line does nothing here: the
// main loop ends on it.
void Follow(const MenuLine& line, bool inMainMenu) {
    switch (line.kind) {
    case Kind::Blank:
    case Kind::Text:
        break;
    case Kind::Submenu:
        Submenu(line.submenu);
        break;
    case Kind::Wrapped:
        SheetShowsDemonstration(line.help, Texts(line.text));
        GraphicsWrapper(line.demo);
        break;
    case Kind::OwnScreen:
        SheetShowsDemonstration(line.help, Texts(line.text));
        OwnScreen(line.demo);
        break;
    case Kind::WindingFile:
        WindingFileName = line.windingFile;
        SheetShowsDemonstration(line.help, Texts(line.text));
        OwnScreen(RunWindingScreen);
        break;
    case Kind::ColourSwitch:
        MonoMode = !MonoMode;
        ApplyColorScheme();
        ShowMainMenu();
        break;
    case Kind::SpaceBar:
        if (!inMainMenu) {
            ShowMainMenu();
        }
        break;
    }
}

// Every submenu screen starts from the start values and the current colour mode; its key is
// read with the wait of the main loop, with the text colour black as there. A key the menu
// does not list draws nothing: the submenu stays on the console and the next key is the main
// menu's.
void Submenu(MenuId id) {
    ResetSharedState();
    ApplyColorScheme();
    TextColor(Black);
    MenuOf(id).show();
    WaitKey();
    TextColor(Black);
    const char key = ReadKey();
    if (const MenuLine* line = LineOfKey(MenuOf(id), key)) {
        Follow(*line, false);
    } else {
        // The submenu stays on the console, but the next key is the main menu's.
        DescribeMenu(MenuId::Main);
    }
}

} // namespace

NamedTextTable MenuTexts() {
    return {"menu", Texts.Rows()};
}

void MainLoop() {
    InstallHelpSheet();
    ResetSharedState();
    ResetColorScheme();
    TextColor(Black);
    ShowMainMenu();
    do {
        WaitKey();
        TextColor(Black);
        LastKey = ReadKey();
        if (const MenuLine* line = LineOfKey(MenuOf(MenuId::Main), LastKey)) {
            Follow(*line, true);
        }
    } while (LastKey != ' ');
    TextColor(LightGray);
    ClrScr();
    ExitProgram(0);
}
