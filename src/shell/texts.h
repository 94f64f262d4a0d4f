// Every text table of the program under its module's name, for the checks that walk them all
// (both languages present, every text shown in code page 437, every text fitting its room).
#pragma once

#include <vector>

#include "platform/language.h"

std::vector<NamedTextTable> AllTextTables();
