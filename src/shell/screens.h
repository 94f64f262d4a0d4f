// The list of the program's twelve demonstrations, one row each: how the menu starts it, its
// text tables, its machine data check, how it takes its keys and the visits of the walks. The
// list of all text tables, the data checks run before a machine data file is taken, the soak and
// the walks all derive from it, so that a new screen adds its own module and one row here (and
// its line in the menu table, which places it in the menus).
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/language.h"
#include "session/machine_data.h"
#include "session/screen.h"
#include "shell/help_sheet.h"

// One way into a screen: the menu keys typed from the main menu and what they run, the entry
// or the entry on a data file (the winding screen on the file its menu line names).
struct ScreenStart {
    std::string_view path{}; // e.g. "311"; the menu table has a screen line at these keys
    ScreenEnd (*run)() = nullptr;
    ScreenEnd (*runOnFile)(std::string_view file) = nullptr;
    std::string_view file{};
};

// Runs the start's entry.
ScreenEnd RunStart(const ScreenStart& start);

// How a screen takes its keys: the random-key soak types mostly the listed ones; the help sheet
// (F1) says what each does.
struct ScreenKeys {
    std::string_view listed{}; // the keys the screen acts on, the space bar left out
    // The keys of a burst are all read before the screen looks for the space bar, so that a
    // space inside a burst does not end it (else every space bar read ends the screen).
    bool spaceEndsOnlyABurst = false;
    // The moving curves end the screen after one period, and 'b' and 'B' end it through the
    // Fourier table (the winding screen).
    bool endsWithItsPeriod = false;
    // The share of the soak's random keys taken from the listed keys (lower where a listed key
    // costs much, such as a run of the load step).
    double soakShare = 0.75;
    // What the keys do, the space bar included, as the help sheet lists them.
    std::initializer_list<KeyHelp> help{};
};

struct ScreenRow {
    std::string_view name{}; // "DcMachine": the soak's name of the screen
    // Opens and closes its own graphics screen; else it runs inside the menu's graphics wrapper
    // (open, clear, run, close), which ends the program when the screen cannot open.
    bool ownGraphics = false;
    std::initializer_list<ScreenStart> starts{};
    std::initializer_list<NamedTextTable (*)()>
        texts{}; // the tables of what it shows, shared ones included
    // Runs the screen over the whole range of its keys on machine data: false with the problem
    // where it cannot show the data. Null for a screen that runs on no machine data.
    bool (*dataCheck)(const MachineData& data, std::string* problem) = nullptr;
    ScreenKeys keys{};
    // Visits from the main menu back to it, each beginning with a path of the starts: the long
    // walk of every screen (tools/walk-keys.sh) takes one of them a round, in turn; the English
    // walk takes all of them and the further ones of englishVisits.
    std::initializer_list<std::string_view> walkVisits{};
    std::initializer_list<std::string_view> englishVisits{};
};

// The rows in the order the data checks run: the first screen that refuses a machine data file
// is the one its message names. The soak and the walks take the screens in menu order
// (ScreensInMenuOrder).
std::span<const ScreenRow> ScreenList();

// The rows ordered by their first start's menu keys, as the menus list them.
std::vector<const ScreenRow*> ScreensInMenuOrder();

// The row and start whose path is the menu keys, or {nullptr, nullptr}.
struct FoundStart {
    const ScreenRow* row = nullptr;
    const ScreenStart* start = nullptr;
};
FoundStart FindScreenStart(std::string_view path);
