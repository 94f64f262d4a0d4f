// Machine data as one row of numbers and back: the values in the order of MachineValues(), then
// the marks of the tables and keys the data sets.
#include "session/machine_data_numbers.h"

#include <string>
#include <utility>

namespace {

// The tables of MachineValues() once each, in their order.
std::vector<std::string_view> Tables() {
    std::vector<std::string_view> tables;
    for (const MachineValueInfo& info : MachineValues()) {
        if (tables.empty() || tables.back() != info.table) {
            tables.push_back(info.table);
        }
    }
    return tables;
}

} // namespace

std::size_t MachineDataNumberCount() {
    std::size_t count = 0;
    for (const MachineValueInfo& info : MachineValues()) {
        count += info.count;
    }
    return count + Tables().size() + MachineValues().size();
}

std::vector<Real> MachineDataNumbers(const MachineData& data) {
    MachineData copy = data; // the fields are reached through a non-const accessor
    std::vector<Real> numbers;
    numbers.reserve(MachineDataNumberCount());
    for (const MachineValueInfo& info : MachineValues()) {
        const Real* field = info.field(copy);
        numbers.insert(numbers.end(), field, field + info.count);
    }
    // Then one number per table: 1 where the file set it (the title stands over it), else 0.
    for (const std::string_view table : Tables()) {
        numbers.push_back(MachineDataSetsTable(data, table) ? 1.0 : 0.0);
    }
    // Then one number per key: 1 where the text set it (it is not built in), else 0.
    for (const MachineValueInfo& info : MachineValues()) {
        numbers.push_back(MachineDataSetsKey(data, info.table, info.key) ? 1.0 : 0.0);
    }
    return numbers;
}

bool MachineDataFromNumbers(std::string_view title, std::span<const Real> numbers,
                            MachineDataOrigin origin, MachineData* data) {
    if (numbers.size() != MachineDataNumberCount()) {
        return false;
    }
    MachineData result;
    result.Title = std::string(title);
    result.Source.origin = origin;
    std::size_t at = 0;
    for (const MachineValueInfo& info : MachineValues()) {
        Real* field = info.field(result);
        for (std::size_t i = 0; i < info.count; ++i) {
            field[i] = numbers[at++];
        }
    }
    for (const std::string_view table : Tables()) {
        if (numbers[at++] != 0.0) {
            result.TablesSet.names.emplace_back(table);
        }
    }
    for (const MachineValueInfo& info : MachineValues()) {
        if (numbers[at++] != 0.0) {
            result.Source.keys.push_back(std::string(info.table) + "." + std::string(info.key));
        }
    }
    *data = std::move(result);
    return true;
}
