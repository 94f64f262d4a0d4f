// kelvanor.html: the program in the browser, on the page's canvas. Machine data that the page
// is given (a file loaded on the page, or the data of its address) is read by the page's data
// reader (main_reader.cpp, a module of its own) and checked on the screens here, as kelvanor
// --data reads and checks a file; refused data leaves the built-in data in force, and the page
// shows the message.
#include <cstdlib>
#include <string>

#include "platform/backend_web.h"
#include "platform/messages.h"
#include "session/machine_data.h"
#include "session/machine_data_numbers.h"
#include "shell/machine_checks.h"
#include "shell/menu.h"

namespace {

// The module's build leaves this function (and the checks it calls) out of the code that a
// wait for a key may suspend (cmake/web.cmake), which keeps the page small.
void TakePageMachineData() {
    const PageDataRead read = PageMachineData();
    if (read.outcome == PageDataRead::Outcome::Refused) {
        ReportPageMachineDataRefused(read.message);
        return;
    }
    if (read.outcome != PageDataRead::Outcome::Read) {
        return;
    }
    const MachineDataOrigin origin =
        read.source == PageDataRead::Source::Link     ? MachineDataOrigin::Link
        : read.source == PageDataRead::Source::Fields ? MachineDataOrigin::Fields
                                                      : MachineDataOrigin::File;
    MachineData data;
    if (!MachineDataFromNumbers(read.title, read.numbers, origin, &data)) {
        // The reader is built from the same sources, so its row has the program's length; a
        // page put together from two builds stops here, and the page shows the failure.
        std::abort();
    }
    std::string error;
    if (PutMachineDataInForce(data, read.name, &error)) {
        ReportPageMachineDataInForce(CurrentMachineData().Title, WindowTitle());
    } else {
        ReportPageMachineDataRefused(error);
    }
}

// The data first (in the page's language, which the backend has already taken), then the
// menus.
void PageProgram() {
    // Called through a pointer that the optimiser cannot see through, so that it is not
    // merged into this function, which a wait does suspend.
    void (*volatile takeData)() = TakePageMachineData;
    takeData();
    MainLoop();
}

} // namespace

int main() {
    return RunWebProgram(PageProgram);
}
