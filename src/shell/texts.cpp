// The list of the modules' text tables: those of the platform, session and menus, then those
// of the screen list's screens, each table once.
#include "shell/texts.h"

#include <algorithm>

#include "platform/messages.h"
#include "session/export.h"
#include "session/induction_circuit.h"
#include "session/machine_data.h"
#include "session/machine_data_link.h"
#include "session/machine_data_toml.h"
#include "session/screen.h"
#include "shell/help_sheet.h"
#include "shell/menu.h"
#include "shell/screens.h"

std::vector<NamedTextTable> AllTextTables() {
    std::vector<NamedTextTable> tables = {
        PlatformMessages(), ScreenTexts(),          ExportTexts(),          MenuTexts(),
        MachineDataTexts(), MachineDataTomlTexts(), MachineDataLinkTexts(), InductionCircuitTexts(),
        HelpSheetTexts(),   KeyHelpTexts(),
    };
    for (const ScreenRow& row : ScreenList()) {
        for (NamedTextTable (*const texts)() : row.texts) {
            const NamedTextTable table = texts();
            if (std::none_of(tables.begin(), tables.end(),
                             [&](const NamedTextTable& t) { return t.name == table.name; })) {
                tables.push_back(table);
            }
        }
    }
    return tables;
}
