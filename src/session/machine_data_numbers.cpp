#include "session/machine_data_numbers.h"

#include <string>
#include <utility>

std::size_t MachineDataNumberCount() {
    std::size_t count = 0;
    for (const MachineValueInfo& info : MachineValues()) {
        count += info.count;
    }
    return count;
}

std::vector<Real> MachineDataNumbers(const MachineData& data) {
    MachineData copy = data; // the fields are reached through a non-const accessor
    std::vector<Real> numbers;
    numbers.reserve(MachineDataNumberCount());
    for (const MachineValueInfo& info : MachineValues()) {
        const Real* field = info.field(copy);
        numbers.insert(numbers.end(), field, field + info.count);
    }
    return numbers;
}

bool MachineDataFromNumbers(std::string_view title, std::span<const Real> numbers,
                            MachineData* data) {
    if (numbers.size() != MachineDataNumberCount()) {
        return false;
    }
    MachineData result;
    result.Title = std::string(title);
    std::size_t at = 0;
    for (const MachineValueInfo& info : MachineValues()) {
        Real* field = info.field(result);
        for (std::size_t i = 0; i < info.count; ++i) {
            field[i] = numbers[at++];
        }
    }
    *data = std::move(result);
    return true;
}
