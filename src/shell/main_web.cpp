// kelvanor.html: the program in the browser, on the page's canvas. Machine data that the page
// hands over (a file loaded on the page, or the data of its address) is read and checked as
// kelvanor --data reads a file; refused data leaves the built-in data in force, and the page
// shows the message.
#include <string>

#include "platform/backend_web.h"
#include "platform/messages.h"
#include "session/machine_data.h"
#include "shell/machine_checks.h"
#include "shell/menu.h"

namespace {

// The module's build leaves this function (and the reader and checks it calls) out of the
// code that a wait for a key may suspend (cmake/web.cmake), which keeps the page small.
void TakePageMachineData() {
    std::string text;
    std::string name;
    if (!PageMachineData(&text, &name)) {
        return;
    }
    std::string error;
    if (LoadMachineDataText(text, name, &error)) {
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
