// kelvanor.html: the program in the browser, on the page's canvas. Machine data that the page
// is given (a file loaded on the page, or the data of its address) is read by the page's data
// reader (main_reader.cpp, a module of its own) and checked on the screens here, as kelvanor
// --data reads and checks a file; refused data leaves the built-in data in force, and the page
// shows the message.
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend_web.h"
#include "platform/data_tables.h"
#include "platform/messages.h"
#include "session/export.h"
#include "session/machine_data.h"
#include "session/machine_data_link.h"
#include "session/machine_data_numbers.h"
#include "session/settings.h"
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
        ReportPageMachineDataInForce(Settings().machineData().Title, WindowTitle());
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

// The texts the exports below hand to the page (each valid until the next call).
struct PageExportState {
    std::string text;
    void reset() { text.clear(); }
} pageExport;

} // namespace

// The page's calls for the machine data, read while the program waits. Kept in the module and
// exported as the web backend's kv_web_* functions are (the attribute is what
// EMSCRIPTEN_KEEPALIVE stands for).
extern "C" {

// The data in force as a compact link part (the text after #d=), for "Link kopieren". The page's
// data reader reads such a part (kv_reader_read_link in main_reader.cpp).
__attribute__((used)) const char* kv_web_data_link_part() {
    pageExport.text = MachineDataLinkPart(Settings().machineData());
    return pageExport.text.c_str();
}

// The machine data in force of every table as the CSV text of a table "daten" (its columns
// table,key,value,unit,lowest,highest,source), for the page's data panel in a menu; a screen's
// own tables are in its table "daten".
__attribute__((used)) const char* kv_web_machine_data_csv() {
    std::vector<std::string_view> tables;
    for (const MachineValueInfo& info : MachineValues()) {
        if (tables.empty() || tables.back() != info.table) {
            tables.push_back(info.table);
        }
    }
    pageExport.text = DataTableCsv(MachineDataRows(Settings().machineData(), tables));
    return pageExport.text.c_str();
}

// Every value of the data in force as a data file writes it (the shortest text that reads back
// to the same number; empty for an optional value not given), one a line in the order of the
// rows of kv_web_machine_data_csv, so that the page's data panel hands back exactly the values
// it was not asked to change.
__attribute__((used)) const char* kv_web_machine_data_values() {
    MachineData data = CurrentMachineData(); // the fields are reached through a non-const accessor
    pageExport.text.clear();
    for (const MachineValueInfo& info : MachineValues()) {
        const Real* values = info.field(data);
        for (std::size_t i = 0; i < info.count; ++i) {
            if (!MachineValueNotGiven(info, values[i])) {
                pageExport.text += MachineDataNumberText(values[i]);
            }
            pageExport.text += '\n';
        }
    }
    return pageExport.text.c_str();
}

} // extern "C"

int main() {
    return RunWebProgram(PageProgram);
}
