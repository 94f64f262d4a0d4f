// The browser backend: the program compiled to WebAssembly shows its screens on the page's
// canvas, takes the keys the page collects (keyboard, on-screen keys, a soft keyboard), keeps
// real time, and types a key script from the page's address (#keys=...) first, with the
// headless runner's rule for when the next key goes in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Installs the web backend; reads the page's key script (a malformed one is reported on the
// page and left out).
void InstallWebBackend();

// The page's program: installs the web backend and runs the body; a run-time failure (an
// exception that leaves the body) is shown on the page. Returns the exit code.
int RunWebProgram(void (*body)());

// The machine data that the page's reader read before the program started (a file loaded on
// the page, or the data of its address).
struct PageDataRead {
    enum class Outcome { None, Refused, Read };
    enum class Source { File, Link, Fields }; // a file picked or dropped, the address, the panel
    Outcome outcome = Outcome::None;          // None: the page was given no data
    std::string message;                      // Refused: the reader's message
    std::string title;                        // Read: the data's title (empty when it has none),
    std::vector<double> numbers;  // its values as one row (session/machine_data_numbers.h)
    std::string name;             // and the name its messages give it
    Source source = Source::File; // Read: where the text came from
};
PageDataRead PageMachineData();
// Tells the page that its machine data is in force, with the data's title (empty when it has
// none) and the window title that names it.
void ReportPageMachineDataInForce(std::string_view title, std::string_view windowTitle);
// Tells the page that its machine data was refused (the reader's or a screen check's message).
void ReportPageMachineDataRefused(std::string_view message);
