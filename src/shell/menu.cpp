// The main loop, the eleven menu screens and the dispatch of their keys to submenus and to the
// twelve demonstrations. Most demonstrations run inside the graphics wrapper (open, clear,
// run, close); the winding and load-step screens open and close their own graphics screen.
#include "shell/menu.h"

#include <initializer_list>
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
#include "session/screen.h"
#include "session/shared_state.h"
#include "transient/load_step_screen.h"
#include "winding/winding_screen.h"
#include "workbench/doubly_fed_screen.h"
#include "workbench/induction_screen.h"
#include "workbench/salient_pole_screen.h"

void ResetSharedState() {
    ResetModelState();
}

namespace {

constexpr std::string_view SpaceToMainMenu = "     [SPACE]  Eingangsmenue";

// Clears the console and draws the title block, the menu title and the body lines; the body
// may change the text colour. The credit line follows the body's last (space-bar) line.
template <typename Body> void DrawMenuScreen(std::string_view menuTitle, Body body) {
    ClrScr();
    TextColor(MonoMode ? White : Yellow);
    Writeln();
    Writeln("   ╔═════════╗    Grundlagen der elektrischen Energietechnik");
    Writeln("   ║ Z E K O ║    Elektrische Maschinen                     ");
    Writeln("   ╚═════════╝    Prof. Dr.-Ing. Brentol                    ");
    Writeln();
    Writeln(menuTitle);
    Writeln();
    Writeln();
    TextColor(White);
    body();
    for (int i = 0; i < 4; ++i) {
        Writeln();
    }
    TextColor(DarkGray);
    Writeln(std::string(60, ' ') + CreditText);
}

void Lines(std::initializer_list<std::string_view> lines) {
    for (const std::string_view line : lines) {
        Writeln(line);
    }
}

// The menu screens: each clears the console and draws its lines in the colours of MonoMode.
void ShowMainMenu() {
    DrawMenuScreen("                  Eingangsmenue                             ", [] {
        Lines({"       [1]    Gleichstrommaschine ", "       [2]    Drehfeldmaschine    ",
               "       [3]    Asynchronmaschine   ", "       [4]    Synchronmaschine    ",
               "       [5]    Drehstromwicklung   "});
        TextColor(LightGray);
        Writeln(MonoMode ? "       [0]    Farbige    Darstellung           "
                         : "       [0]    Schwarzweißdarstellung ");
        Writeln();
        Writeln();
        TextColor(White);
        Writeln("     [SPACE]  ENDE");
    });
}

void ShowDcMachineMenu() {
    DrawMenuScreen("                  Menue - Gleichstrommaschine               ", [] {
        Lines({"       [1]    Stromfluß durch die Spulen ", "", "", "", "", SpaceToMainMenu});
    });
}

void ShowRotatingFieldMenu() {
    DrawMenuScreen("                  Menue - Drehfeldmaschinen                 ", [] {
        Lines({"       [1]   Strombelagsverteilung ", "", "", SpaceToMainMenu});
    });
}

void ShowInductionMachineMenu() {
    DrawMenuScreen("                  Menue - Asynchronmaschinen                  ", [] {
        Lines({"       [1]    einfachgespeiste Asynchronmaschine ",
               "       [2]    doppeltgespeiste Asynchronmaschine ", "", "", SpaceToMainMenu});
    });
}

void ShowSingleFedMenu() {
    DrawMenuScreen("                  Menue: einfachgespeiste Asynchronmaschinen", [] {
        Lines({"       [1]    Zeigerdiagramm der Ströme und Spannungen ",
               "       [2]    Zeigerdiagramm der Strombeläge ", "", "", SpaceToMainMenu});
    });
}

void ShowDoublyFedMenu() {
    DrawMenuScreen("                  Menue: doppeltgespeiste Asynchronmaschinen", [] {
        Lines({"       [1]    Zeigerdiagramm der Ströme und Spannungen ", "", "", SpaceToMainMenu});
    });
}

void ShowSynchronousMachineMenu() {
    DrawMenuScreen("                  Menue - Synchronmaschine                  ", [] {
        Lines({"       [1]    Vollpolsynchronmaschine                       ",
               "       [2]    Schenkelpolsynchronmaschine                   ", "", "",
               SpaceToMainMenu});
    });
}

void ShowCylindricalRotorMenu() {
    DrawMenuScreen("                  Menue - Vollpolsynchronmaschine           ", [] {
        Lines({"       [1]    Zeigerdiagramm im Phasenschieberbetrieb ",
               "       [2]    Zeigerdiagramm der Ströme und Spannungen ",
               "       [3]    Einschwingverhalten beim Lastsprung      ", "", "", SpaceToMainMenu});
    });
}

void ShowLoadStepMenu() {
    DrawMenuScreen("                  Menue - Vollpolsynchronmaschine           ", [] {
        Lines({"       [1]    Lastsprung ist kleiner als die max. Belastbarkeit",
               "       [2]    Lastsprung ist größer als die max. Belastbarkeit", "", "",
               SpaceToMainMenu});
    });
}

void ShowSalientPoleMenu() {
    DrawMenuScreen("                  Menue - Schenkelpolsynchronmaschine       ", [] {
        Lines({"       [1]    Zeigerdiagramm der Ströme               ",
               "       [2]    Zeigerdiagramm der Ströme ( Sonderfall Xd = Xq )", "", "",
               SpaceToMainMenu});
    });
}

void ShowWindingMenu() {
    DrawMenuScreen("                  Drehstromwicklung (Zweischichtwicklung)   ", [] {
        Lines({"", "       Welchen Datensatz möchten Sie verwenden?  ", "",
               "       [1]    DAHL1.DAT ", "       [2]    DAHL2.DAT ", "       [3]    DAHL3.DAT ",
               "       [4]    DAHL4.DAT ", "       [5]    SPSZW2.DAT ", "       [6]    SPSZW3.DAT ",
               "", "     [SPACE]  ENDE"});
    });
}

// A submenu key: the wait of the main loop, with the text colour black as there.
char ReadMenuKey() {
    WaitKey();
    TextColor(Black);
    return ReadKey();
}

// Every submenu screen starts from the start values and the current colour mode.
template <typename Screen> void EnterSubmenu(Screen show) {
    ResetSharedState();
    ApplyColorScheme();
    TextColor(Black);
    show();
}

// A demonstration that runs on the graphics screen opened and closed here.
template <typename Demo> void GraphicsWrapper(Demo demo) {
    OpenGraphics();
    StartGraphicsMode();
    ClearDevice();
    demo();
    CloseGraph();
    ResetSharedState();
    ShowMainMenu();
}

// A demonstration that opens and closes its graphics screen itself.
template <typename Demo> void OwnScreen(Demo demo) {
    demo();
    ResetSharedState();
    ShowMainMenu();
}

void LoadStepMenu() {
    EnterSubmenu(ShowLoadStepMenu);
    switch (ReadMenuKey()) {
    case '1':
        OwnScreen([] { RunLoadStep(LoadStepVariant::Smaller); });
        break;
    case '2':
        OwnScreen([] { RunLoadStep(LoadStepVariant::Larger); });
        break;
    case ' ':
        ShowMainMenu();
        break;
    default:
        break;
    }
}

void CylindricalRotorMenu() {
    EnterSubmenu(ShowCylindricalRotorMenu);
    switch (ReadMenuKey()) {
    case '1':
        GraphicsWrapper(RunPhaseShifter);
        break;
    case '2':
        GraphicsWrapper(RunSynchronousDiagram);
        break;
    case '3':
        LoadStepMenu();
        break;
    case ' ':
        ShowMainMenu();
        break;
    default:
        break;
    }
}

void SalientPoleMenu() {
    EnterSubmenu(ShowSalientPoleMenu);
    switch (ReadMenuKey()) {
    case '1':
        GraphicsWrapper([] { SalientPolePhasorScreen(1.54, 0.82); });
        break;
    case '2':
        GraphicsWrapper([] { SalientPolePhasorScreen(1.54, 1.54); });
        break;
    case ' ':
        ShowMainMenu();
        break;
    default:
        break;
    }
}

void SynchronousMachineMenu() {
    EnterSubmenu(ShowSynchronousMachineMenu);
    switch (ReadMenuKey()) {
    case '1':
        CylindricalRotorMenu();
        break;
    case '2':
        SalientPoleMenu();
        break;
    case ' ':
        ShowMainMenu();
        break;
    default:
        break;
    }
}

void SingleFedMenu() {
    EnterSubmenu(ShowSingleFedMenu);
    switch (ReadMenuKey()) {
    case '1':
        GraphicsWrapper(InductionPhasorScreen);
        break;
    case '2':
        GraphicsWrapper(RunInductionLoadingDiagram);
        break;
    case ' ':
        ShowMainMenu();
        break;
    default:
        break;
    }
}

void DoublyFedMenu() {
    EnterSubmenu(ShowDoublyFedMenu);
    switch (ReadMenuKey()) {
    case '1':
        GraphicsWrapper(DoublyFedPhasorScreen);
        break;
    case ' ':
        ShowMainMenu();
        break;
    default:
        break;
    }
}

void InductionMachineMenu() {
    EnterSubmenu(ShowInductionMachineMenu);
    switch (ReadMenuKey()) {
    case '1':
        SingleFedMenu();
        break;
    case '2':
        DoublyFedMenu();
        break;
    case ' ':
        ShowMainMenu();
        break;
    default:
        break;
    }
}

void DcMachineMenu() {
    EnterSubmenu(ShowDcMachineMenu);
    switch (ReadMenuKey()) {
    case '1':
        GraphicsWrapper(RunDcCoilCurrents);
        break;
    case ' ':
        ShowMainMenu();
        break;
    default:
        break;
    }
}

void RotatingFieldMenu() {
    EnterSubmenu(ShowRotatingFieldMenu);
    switch (ReadMenuKey()) {
    case '1':
        GraphicsWrapper(RunCurrentLoading);
        break;
    case ' ':
        ShowMainMenu();
        break;
    default:
        break;
    }
}

// The file name is stored first (the space bar draws the main menu); the key is then looked at
// once more and only '1' to '6' start the winding screen.
void WindingMenu() {
    static constexpr const char* FileNames[6] = {"DAHL1.DAT", "DAHL2.DAT",  "DAHL3.DAT",
                                                 "DAHL4.DAT", "SPSZW2.DAT", "SPSZW3.DAT"};
    EnterSubmenu(ShowWindingMenu);
    const char key = ReadMenuKey();
    if (key >= '1' && key <= '6') {
        WindingFileName = FileNames[key - '1'];
    } else if (key == ' ') {
        ShowMainMenu();
    }
    if (key >= '1' && key <= '6') {
        OwnScreen([] { ShowWindingAnalysis(WindingFileName); });
    }
}

} // namespace

void MainLoop() {
    ResetSharedState();
    ResetColorScheme();
    TextColor(Black);
    ShowMainMenu();
    do {
        WaitKey();
        TextColor(Black);
        LastKey = ReadKey();
        switch (LastKey) {
        case '1':
            DcMachineMenu();
            break;
        case '2':
            RotatingFieldMenu();
            break;
        case '3':
            InductionMachineMenu();
            break;
        case '4':
            SynchronousMachineMenu();
            break;
        case '5':
            WindingMenu();
            break;
        case '0':
            MonoMode = !MonoMode;
            ApplyColorScheme();
            ShowMainMenu();
            break;
        default:
            break;
        }
    } while (LastKey != ' ');
    TextColor(LightGray);
    ClrScr();
    ExitProgram(0);
}
