// Machine data as one row of numbers: every value a data file may set, in the order of
// MachineValues() (an array value's numbers in turn), then one number per table (1 where the
// file set it, else 0), then one per key of MachineValues() (1 where the file set it, else 0),
// beside the data's title. The page's
// machine data reader, a WebAssembly module of its own, hands what it read to the program in
// this form, bit for bit.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "platform/types.h"
#include "session/machine_data.h"

// How many numbers the row has.
std::size_t MachineDataNumberCount();

// The row of numbers of the data.
std::vector<Real> MachineDataNumbers(const MachineData& data);

// The data with the title and the numbers of the row, read from a text of that origin; false
// (and *data unchanged) when the row is not MachineDataNumberCount() long.
bool MachineDataFromNumbers(std::string_view title, std::span<const Real> numbers,
                            MachineDataOrigin origin, MachineData* data);
