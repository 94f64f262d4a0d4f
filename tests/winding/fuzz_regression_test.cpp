// Every input the fuzzer of the winding file reader found (tests/winding/fuzz/regressions) and
// every seed of its corpus is read again: the reader must keep the rules of winding_rules.h
// (and, in the sanitizer build, run clean). The six shipped data sets must read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/winding_rules.h"
#include "winding/winding_file.h"

namespace {

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().filename() != "README") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Also fails when the folder holds no input: a missing or emptied folder must not pass.
void ExpectRulesHold(const std::filesystem::path& dir) {
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    const auto files = FilesIn(dir);
    ASSERT_FALSE(files.empty()) << "no input in " << dir;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        const bool ok = ReadWindingFile(file.string());
        const char* rule = winding_rules::BrokenRule(ok);
        EXPECT_STREQ(rule, nullptr);
    }
}

const std::filesystem::path fuzzDir = std::filesystem::path(KV_SOURCE_DIR) / "tests/winding/fuzz";

TEST(FuzzRegression, FoundInputsKeepTheRules) {
    ExpectRulesHold(fuzzDir / "regressions");
}

TEST(FuzzRegression, SeedCorpusKeepsTheRules) {
    ExpectRulesHold(fuzzDir / "corpus");
}

TEST(FuzzRegression, ShippedDataSetsOfTheCorpusRead) {
    for (const char* name :
         {"data_dahl1", "data_dahl2", "data_dahl3", "data_dahl4", "data_spszw2", "data_spszw3"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ReadWindingFile((fuzzDir / "corpus" / name).string()))
            << CurrentWinding().Problem;
    }
}

} // namespace
