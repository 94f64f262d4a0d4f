// Machine data printed as a data file: the template's form, every table and key with its value,
// each commented with its meaning and its allowed range (unit included) in the language in
// force, and the title. Reading the printout gives the same data: a table or key that the data
// does not set stands commented out ("# [table]", "# key = value"), so that the printout sets
// exactly what the data set, and the title stands over the same tables. The built-in data
// prints every table and key: in English that is the template file data/machines.toml.
#pragma once

#include <string>

#include "platform/language.h"
#include "session/machine_data.h"

// The data file of the data.
std::string MachineDataToml(const MachineData& data);

// The texts of the printout: its head and every table's and key's description.
NamedTextTable MachineDataTomlTexts();
