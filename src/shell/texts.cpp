// The list of the modules' text tables, one line per table.
#include "shell/texts.h"

#include "platform/messages.h"
#include "session/export.h"
#include "session/screen.h"
#include "shell/menu.h"
#include "winding/winding_file.h"

std::vector<NamedTextTable> AllTextTables() {
    return {
        {PlatformMessages()}, {ScreenTexts()}, {ExportTexts()}, {WindingFileTexts()}, {MenuTexts()},
    };
}
