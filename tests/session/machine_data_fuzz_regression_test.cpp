// Every seed of the machine data fuzzer's corpus and every input it found
// (tests/session/fuzz/regressions) is read again: the reader must keep the rules of
// machine_data_rules.h, and in the sanitizer build run clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/machine_data_rules.h"

namespace {

namespace fs = std::filesystem;

const fs::path FuzzDir = fs::path(KV_SOURCE_DIR) / "tests/session/fuzz";

std::vector<fs::path> InputsIn(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().filename() != "README") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::size_t ExpectRulesHold(const fs::path& dir) {
    const auto files = InputsIn(dir);
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        MachineData data;
        data.Title = "before";
        const MachineData before = data;
        std::string error;
        const bool taken = ParseMachineData(text.str(), "fuzz.toml", &data, &error);
        EXPECT_STREQ(machine_data_rules::BrokenRule(taken, before, data, error), nullptr);
        EXPECT_STREQ(machine_data_rules::OutlineMissesNesting(text.str()), nullptr);
    }
    return files.size();
}

TEST(MachineDataFuzzRegression, SeedsAndFoundInputsKeepTheRules) {
    EXPECT_GE(ExpectRulesHold(FuzzDir / "corpus"), 10u);
    ExpectRulesHold(FuzzDir / "regressions");
}

} // namespace
