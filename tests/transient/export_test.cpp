// The data tables of the load-step screen, saved by kelvanor-headless: the parameters, the
// state after the last run as the labels show it, and one trajectory row per integration step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "support/csv_run.h"
#include "transient/transient_model.h"

namespace {

double At(const CsvRows& rows, std::size_t row, std::size_t column) {
    return std::strtod(rows.at(row).at(column).c_str(), nullptr);
}

// The decimals of a value label: by the size of the value.
int LabelDecimals(double value) {
    const double a = std::fabs(value);
    return a > 5000.0 ? 0 : a > 500.0 ? 1 : a < 0.1 ? 4 : a < 1.0 ? 3 : 2;
}

TEST(TransientExport, OneRunOfTheSmallerStep) {
    const CsvRun run = RunHeadlessCsv("loadstep", "4131{csv:start}+{csv:a}+{csv:b}");
    ASSERT_EQ(run.exitCode, 0);
    const CsvRows start = run.Table("start", "werte");
    EXPECT_EQ(CsvValue(start, "Läufe"), "0");
    EXPECT_EQ(CsvValue(start, "Mw"), "-30");
    EXPECT_FALSE(run.Exists("start", "verlauf"));

    const CsvRows values = run.Table("a", "werte");
    EXPECT_EQ(CsvValue(values, "Läufe"), "1");
    EXPECT_NEAR(CsvNumber(values, "omm"), 0.99923, 0.000005);
    EXPECT_NEAR(CsvNumber(values, "teta"), 33.77, 0.005);
    EXPECT_EQ(CsvUnit(values, "teta"), "°");

    // Each label of the second run equals the exported value rounded as the label rounds it.
    const CsvRows second = run.Table("b", "werte");
    const struct {
        const char* name;
        int y;
    } labels[] = {{"teta", 218}, {"tetm", 233}, {"iw", 248}, {"ib", 263},
                  {"Up", 278},   {"Ua", 293},   {"Mw", 308}, {"omm", 323}};
    for (const auto& label : labels) {
        SCOPED_TRACE(label.name);
        const std::string exported = CsvValue(second, label.name);
        std::string shown;
        for (const LoggedText& t : run.texts) {
            if (t.x == 467 && t.y == label.y && t.color == 15) {
                shown = t.text;
            }
        }
        EXPECT_EQ(shown,
                  ShownAs(exported, 8, LabelDecimals(std::strtod(exported.c_str(), nullptr))));
    }

    // 2000 rows per run, each the state before its step: the first at t = 0 in the start
    // state, the second run's first row the state the first run ended in.
    const CsvRows one = run.Table("a", "verlauf");
    ASSERT_EQ(one.size(), 2001u);
    EXPECT_EQ(one[0], (std::vector<std::string>{"Lauf", "t [s]", "if", "id", "iq", "omm [1/s]",
                                                "teta [°]", "iw [A]", "ib [A]", "Mel [Nm]"}));
    SetTransientParameters(-30.0);
    const MachineState x0 = StartState();
    EXPECT_EQ(one[1][1], "0");
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(At(one, 1, 2 + k), x0[k], 1e-9);
    }
    EXPECT_NEAR(At(one, 1, 6), x0[4] * 180.0 / 3.14159265358979, 1e-7);
    EXPECT_NEAR(At(one, 2000, 1), 499.75, 1e-9);
    const CsvRows two = run.Table("b", "verlauf");
    ASSERT_EQ(two.size(), 4001u);
    for (std::size_t i = 1; i <= 2000; ++i) {
        ASSERT_EQ(two[i], one[i]) << i;
        ASSERT_EQ(two[i + 2000][0], "2") << i;
    }
    EXPECT_EQ(two[2001][1], "500");
    EXPECT_EQ(two[2001][5], CsvValue(values, "omm"));
    EXPECT_EQ(two[2001][6], CsvValue(values, "teta"));
    EXPECT_EQ(two[2001][7], CsvValue(values, "iw"));
    EXPECT_EQ(two[2001][8], CsvValue(values, "ib"));
}

// After each run: its end time, the electrical torque of its final state
// (Mel = M·if·iq + (Ld - Lq)·id·iq), the largest |teta| of the states it went through (the
// trajectory's rows of the run and its final state), and whether that stayed within half a turn.
TEST(TransientExport, EachRunSaysWhetherItStayedInStep) {
    const struct {
        const char* script;
        const char* inStep;
    } cases[] = {
        {"4131+{csv:a}+{csv:b}", "ja"},
        {"4132+{csv:a}+{csv:b}", "nein"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const CsvRun run = RunHeadlessCsv("loadstep-step", c.script);
        ASSERT_EQ(run.exitCode, 0);
        int runs = 0;
        for (const char* stem : {"a", "b"}) {
            SCOPED_TRACE(stem);
            ++runs;
            const CsvRows values = run.Table(stem, "werte");
            const CsvRows trace = run.Table(stem, "verlauf");
            ASSERT_EQ(trace.size(), 1u + 2000u * runs);
            double largest = std::fabs(CsvNumber(values, "teta"));
            for (std::size_t i = 1 + 2000u * (runs - 1); i < trace.size(); ++i) {
                largest = std::max(largest, std::fabs(At(trace, i, 6)));
            }
            EXPECT_NEAR(CsvNumber(values, "größtes |teta| des Laufs"), largest,
                        1e-9 * largest + 1e-9);
            EXPECT_EQ(CsvUnit(values, "größtes |teta| des Laufs"), "°");
            EXPECT_EQ(CsvValue(values, "im Tritt geblieben"), c.inStep);
            EXPECT_EQ(c.inStep == std::string("ja"), largest <= 180.0);
            EXPECT_NEAR(CsvNumber(values, "t"), 500.0 * runs, 1e-9);
            EXPECT_EQ(CsvUnit(values, "t"), "s");
            const double iF = CsvNumber(values, "if");
            const double id = CsvNumber(values, "id");
            const double iq = CsvNumber(values, "iq");
            const double mel = CsvNumber(values, "M") * iF * iq +
                               (CsvNumber(values, "Ld") - CsvNumber(values, "Lq")) * id * iq;
            EXPECT_NEAR(CsvNumber(values, "Mel"), mel, 1e-6 * std::fabs(mel));
            EXPECT_EQ(CsvUnit(values, "Mel"), "Nm");
        }
    }
    // Before the first run there is no run to tell of.
    const CsvRun start = RunHeadlessCsv("loadstep-start", "4131{csv:a}");
    const CsvRows values = start.Table("a", "werte");
    for (const auto& row : values) {
        EXPECT_NE(row[0], "im Tritt geblieben");
        EXPECT_NE(row[0], "Mel");
    }
}

} // namespace
