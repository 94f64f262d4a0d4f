// The data tables of the two 2.0 model screens, saved by kelvanor-headless: the values panel
// against the model and the texts drawn, the visible phasor entries, the torque trace and the
// operating line.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <unistd.h>

#include "models2/synchronous_model_detail.h"
#include "support/csv_run.h"

namespace {

double At(const CsvRows& rows, std::size_t row, std::size_t column) {
    return std::strtod(rows.at(row).at(column).c_str(), nullptr);
}

TEST(ModelsExport, SynchronousAtMi40If80) {
    const CsvRun run = RunHeadlessCsv("synchronous", "412{csv:a}");
    ASSERT_EQ(run.exitCode, 0);
    const CsvRows values = run.Table("a", "werte");
    EXPECT_NEAR(CsvNumber(values, "Theta"), 53.13, 0.005);
    EXPECT_NEAR(CsvNumber(values, "Ush"), 761.0, 0.05);
    const SynchronousQuantities q = SynchronousQuantitiesFor(40.0, 80.0);
    const Real degrees = 180.0 / std::numbers::pi;
    EXPECT_NEAR(CsvNumber(values, "Phi"), q.Phi * degrees, 1e-7);
    EXPECT_NEAR(CsvNumber(values, "Beta"), q.Beta * degrees, 1e-7);
    EXPECT_NEAR(CsvNumber(values, "Is"), q.Is, 1e-7);
    EXPECT_EQ(CsvUnit(values, "Theta"), "°");
    const struct {
        const char* name;
        const char* label;
        int y;
        const char* unit;
    } rows[] = {{"Mi", " Mi     : ", 242, " %"},
                {"I'f", " I'f    : ", 252, " %"},
                {"Phi", " Phi    : ", 272, " °"},
                {"Theta", " Theta  : ", 282, " °"},
                {"Beta", " Beta   : ", 292, " °"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(run.LastTextAt(469, row.y),
                  row.label + ShownAs(CsvValue(values, row.name), 4, 0) + row.unit);
    }

    // The visible entries of both views: 1..4, 6..9, 11 and 19 in view 1 (5 and 10 hidden,
    // 12..18 off without the loadings), 20..26 in view 2.
    const CsvRows phasors = run.Table("a", "zeiger");
    ASSERT_FALSE(phasors.empty());
    EXPECT_EQ(phasors[0][11], "Winkel [°]");
    std::vector<int> view1;
    std::vector<int> view2;
    for (std::size_t i = 1; i < phasors.size(); ++i) {
        (phasors[i][0] == "1" ? view1 : view2).push_back(std::atoi(phasors[i][1].c_str()));
        const Real dx = At(phasors, i, 8) - At(phasors, i, 6);
        const Real dy = At(phasors, i, 9) - At(phasors, i, 7);
        EXPECT_NEAR(At(phasors, i, 10), std::hypot(dx, dy), 1e-9);
    }
    std::sort(view1.begin(), view1.end());
    std::sort(view2.begin(), view2.end());
    EXPECT_EQ(view1, (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9, 11, 19}));
    EXPECT_EQ(view2, (std::vector<int>{20, 21, 22, 23, 24, 25, 26}));
    // Entry 3 is Ush from the origin: its direction is 90° + β in the upright view.
    for (std::size_t i = 1; i < phasors.size(); ++i) {
        if (phasors[i][0] == "1" && phasors[i][1] == "3") {
            EXPECT_EQ(phasors[i][3], "U");
            EXPECT_EQ(phasors[i][4], "-sh");
            EXPECT_NEAR(At(phasors, i, 11), 90.0 + q.Beta * degrees, 1e-7);
            // View 1 spans 2400 V in both directions.
            EXPECT_NEAR(At(phasors, i, 10) * 2400.0, q.Ush, 1e-6);
        }
    }
}

TEST(ModelsExport, InductionTraceAndOperatingLine) {
    const CsvRun run = RunHeadlessCsv("induction2", "312{csv:a}++b{csv:b}b{csv:c}");
    ASSERT_EQ(run.exitCode, 0);
    const CsvRows start = run.Table("a", "werte");
    EXPECT_EQ(CsvValue(start, "Schlupf"), "0.10001");
    // The start values of the screen's own test: 0.10, 0.57, 55°, 193°.
    EXPECT_EQ(ShownAs(CsvValue(start, "Schlupf"), 4, 2), "0.10");
    EXPECT_EQ(ShownAs(CsvValue(start, "cos(Phi)"), 3, 2), "0.57");
    EXPECT_EQ(ShownAs(CsvValue(start, "Phi"), 3, 0), " 55");
    EXPECT_EQ(ShownAs(CsvValue(start, "α"), 4, 0), " 193");
    EXPECT_EQ(run.Table("a", "verlauf").size(), 2u);
    EXPECT_EQ(run.Table("a", "betriebslinie").size(), 1u);

    const CsvRows values = run.Table("b", "werte");
    EXPECT_EQ(run.LastTextAt(429, 242),
              std::string(12, ' ') + ShownAs(CsvValue(values, "Schlupf"), 4, 2));
    EXPECT_EQ(run.LastTextAt(429, 262),
              std::string(12, ' ') + ShownAs(CsvValue(values, "cos(Phi)"), 3, 2));
    // One trace row per point: the start and two steps, the redraw of 'b' adds none.
    const CsvRows trace = run.Table("b", "verlauf");
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace[0], (std::vector<std::string>{"Schlupf", "Mi (Höhe)"}));
    EXPECT_EQ(trace[3][0], CsvValue(values, "Schlupf"));
    EXPECT_EQ(run.Table("c", "verlauf").size(), 4u);
    // The operating line: from the tip of Aµ (slip just below 0), then slips up to 80.
    const CsvRows line = run.Table("b", "betriebslinie");
    ASSERT_GT(line.size(), 20u);
    EXPECT_EQ(line[0], (std::vector<std::string>{"Schlupf", "Wirkanteil [A]", "Blindanteil [A]"}));
    EXPECT_LT(At(line, 1, 0), 0.0);
    EXPECT_EQ(line[1][1], CsvValue(values, "Aµ Wirkanteil"));
    EXPECT_EQ(line[1][2], CsvValue(values, "Aµ Blindanteil"));
    EXPECT_LE(At(line, line.size() - 1, 0), 80.0);
    // Switched off again: the line is gone.
    EXPECT_EQ(run.Table("c", "betriebslinie").size(), 1u);
}

// With the pole pairs of [induction_loading] the values add the shaft of the built-in circuit
// (Us 1200 V, Rs = Xsσ = 0, R'r 2, X'rσ 10, Xh 20, RFe 40, 60 Hz) at the internal slip: there
// I'r = Us / (R'r/s + jX'rσ), the air-gap torque 3·|I'r|²·R'r/s over 2π·60/p, the speed
// (1 - s)·60·60/p and the mechanical power 3·|I'r|²·R'r·(1 - s)/s.
TEST(ModelsExport, InductionShaftWithPolePairs) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("kv-loading-pole-pairs-" + std::to_string(::getpid()) + ".toml");
    std::ofstream(file) << "[induction_loading]\npole_pairs = 2\n";
    const struct {
        const char* script;
        const char* language;
        double s;
        const char* names[3];
    } cases[] = {
        {"312{csv:a}",
         "de",
         0.08001,
         {"Luftspaltmoment M", "Drehzahl n", "mechanische Leistung Pmech"}},
        {"312----------{csv:a}",
         "en",
         -0.11999,
         {"Internal torque M", "Speed n", "Mechanical power Pmech"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const CsvRun run =
            RunHeadlessCsv("loading-shaft", c.script,
                           std::string("--lang ") + c.language + " --data '" + file.string() + "'");
        ASSERT_EQ(run.exitCode, 0);
        const CsvRows values = run.Table("a", "werte");
        const std::complex<double> ir = 1200.0 / std::complex<double>(2.0 / c.s, 10.0);
        const double airGap = 3.0 * std::norm(ir) * 2.0 / c.s;
        const double torque = airGap / (2.0 * std::numbers::pi * 60.0 / 2.0);
        EXPECT_NEAR(CsvNumber(values, c.names[0]), torque, 1e-8 * std::fabs(torque));
        EXPECT_NEAR(CsvNumber(values, c.names[1]), (1.0 - c.s) * 1800.0, 1e-6);
        EXPECT_NEAR(CsvNumber(values, c.names[2]), airGap * (1.0 - c.s), 1e-8 * std::fabs(airGap));
    }
    std::filesystem::remove(file);
    const CsvRun plain = RunHeadlessCsv("loading-no-shaft", "312{csv:a}");
    for (const auto& row : plain.Table("a", "werte")) {
        EXPECT_NE(row.at(0), "Luftspaltmoment M");
    }
}

} // namespace
