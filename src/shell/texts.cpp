// The list of the modules' text tables, one line per table.
#include "shell/texts.h"

std::vector<NamedTextTable> AllTextTables() {
    return {};
}
