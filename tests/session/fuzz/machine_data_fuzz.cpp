// libFuzzer target of the machine data reader: every input is read as the text of a data file;
// the result must keep the rules of machine_data_rules.h. A broken rule aborts, so libFuzzer
// keeps the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "machine_data_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    MachineData data;
    data.Title = "before";
    const MachineData before = data;
    std::string error;
    const bool taken = ParseMachineData(text, "fuzz.toml", &data, &error);
    const char* rule = machine_data_rules::BrokenRule(taken, before, data, error);
    if (rule == nullptr) {
        rule = machine_data_rules::OutlineMissesNesting(text);
    }
    if (rule != nullptr) {
        std::fprintf(stderr, "machine data reader rule broken: %s\n", rule);
        std::abort();
    }
    return 0;
}
