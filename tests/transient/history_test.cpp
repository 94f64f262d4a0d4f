// The load-step screen's trajectory table holds the last 100 runs however many are made; its
// value table names the first and the last run it holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/csv_run.h"

namespace {

TEST(TransientHistory, HoldsTheLastHundredRuns) {
    const CsvRun run =
        RunHeadlessCsv("history", "4131+{csv:one}+{csv:two}" + std::string(100, '+') + "{csv:all}");
    ASSERT_EQ(run.exitCode, 0);
    const struct {
        const char* stem;
        const char* first;
        const char* last;
        std::size_t rows;
    } cases[] = {
        {"one", "1", "1", 2000},
        {"two", "1", "2", 4000},
        {"all", "3", "102", 200000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stem);
        const CsvRows values = run.Table(c.stem, "werte");
        EXPECT_EQ(CsvValue(values, "Verlauf ab Lauf"), c.first);
        EXPECT_EQ(CsvValue(values, "Verlauf bis Lauf"), c.last);
        const CsvRows steps = run.Table(c.stem, "verlauf");
        ASSERT_EQ(steps.size(), c.rows + 1);
        EXPECT_EQ(steps[1][0], c.first);
        EXPECT_EQ(steps.back()[0], c.last);
    }
    EXPECT_EQ(CsvValue(run.Table("all", "werte"), "Läufe"), "102");
    // The rows held are those the runs made: run 3 begins where run 2 of the early file ended,
    // at t = 1000.
    const CsvRows all = run.Table("all", "verlauf");
    EXPECT_EQ(all[1][1], "1000");
    EXPECT_EQ(all[200000][1], "50999.75");
    std::filesystem::remove_all(run.folder);
}

} // namespace
