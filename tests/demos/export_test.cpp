// The data tables of the DC machine, rotating-field and phase-shifter screens, saved by
// kelvanor-headless: values against the rules of the pictures and the texts drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "demos/phase_shifter.h"
#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/data_tables.h"
#include "platform/graph.h"
#include "support/csv_run.h"

namespace {

double At(const CsvRows& rows, std::size_t row, std::size_t column) {
    return std::strtod(rows.at(row).at(column).c_str(), nullptr);
}

TEST(DemosExport, DcMachineCoilCurrentsAtPositionTwo) {
    const CsvRun run = RunHeadlessCsv("dc", "11+{csv:a}//{csv:b}");
    ASSERT_EQ(run.exitCode, 0);
    const CsvRows values = run.Table("a", "werte");
    EXPECT_EQ(CsvValue(values, "Stellung"), "2");
    EXPECT_EQ(CsvValue(values, "Warteschleife"), "0");
    EXPECT_EQ(CsvValue(run.Table("b", "werte"), "Warteschleife"), "2");
    EXPECT_EQ(run.LastTextAt(560, 460), "2");
    EXPECT_EQ(run.LastTextAt(500, 350), "Stellung " + CsvValue(values, "Stellung"));
    // Coils 1, 5, 9 and 13 are short-circuited by the brushes; the four paths of three coils
    // carry their currents in alternating directions.
    const CsvRows coils = run.Table("a", "spulen");
    ASSERT_EQ(coils.size(), 17u);
    EXPECT_EQ(coils[0], (std::vector<std::string>{"Spule", "Strom", "Gruppe"}));
    for (int n = 1; n <= 16; ++n) {
        SCOPED_TRACE(n);
        const auto& row = coils[static_cast<std::size_t>(n)];
        EXPECT_EQ(row[0], std::to_string(n));
        if (n % 4 == 1) {
            EXPECT_EQ(row[1], "0");
            EXPECT_EQ(row[2], "");
        } else {
            const int group = (n - 2) / 4 + 1;
            EXPECT_EQ(row[2], std::to_string(group));
            EXPECT_EQ(row[1], group % 2 == 1 ? "1" : "-1");
        }
    }
}

TEST(DemosExport, RotatingFieldCurrentsLoadingAndFundamental) {
    const CsvRun run = RunHeadlessCsv("field", "21+{csv:a}");
    ASSERT_EQ(run.exitCode, 0);
    const CsvRows values = run.Table("a", "werte");
    EXPECT_EQ(CsvValue(values, "Stellung"), "33");
    EXPECT_EQ(CsvValue(values, "Winkel"), "7.5");
    EXPECT_EQ(run.LastTextAt(501, 450),
              "  Winkel " + ShownAs(CsvValue(values, "Winkel"), 5, 1) + "°");
    const Real w = 7.5 * std::numbers::pi / 180.0;
    const Real iU = CsvNumber(values, "iU");
    const Real iV = CsvNumber(values, "iV");
    const Real iW = CsvNumber(values, "iW");
    EXPECT_NEAR(iU, std::cos(w), 1e-9);
    EXPECT_NEAR(iV, std::cos(w - 2.0 * std::numbers::pi / 3.0), 1e-9);
    EXPECT_NEAR(iU + iV + iW, 0.0, 1e-9);

    // Belts -V, +U, -W, +V, -U, +W, -V, +U of three slots each.
    const CsvRows slots = run.Table("a", "nuten");
    ASSERT_EQ(slots.size(), 25u);
    const char* belts[] = {"-V", "+U", "-W", "+V", "-U", "+W", "-V", "+U"};
    for (int slot = 1; slot <= 24; ++slot) {
        SCOPED_TRACE(slot);
        const auto& row = slots[static_cast<std::size_t>(slot)];
        const std::string belt = belts[(slot - 1) / 3];
        EXPECT_EQ(row[1], belt);
        const Real phase = belt[1] == 'U' ? iU : belt[1] == 'V' ? iV : iW;
        EXPECT_NEAR(At(slots, static_cast<std::size_t>(slot), 2),
                    (belt[0] == '+' ? 1.0 : -1.0) * phase, 1e-9);
    }
    // The wave as drawn: 73 samples over 480 degrees, the pixel height its truncated value.
    const CsvRows wave = run.Table("a", "grundwelle");
    ASSERT_EQ(wave.size(), 74u);
    EXPECT_EQ(wave[0], (std::vector<std::string>{"α [°]", "Grundwelle", "Höhe [Pixel]"}));
    EXPECT_NEAR(At(wave, 73, 0), 480.0, 1e-9);
    for (std::size_t i = 1; i < wave.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(At(wave, i, 2), std::trunc(100.0 * At(wave, i, 1)));
    }
}

TEST(DemosExport, PhaseShifterUnderExcited) {
    const CsvRun run = RunHeadlessCsv("shifter", "411-{csv:a}");
    ASSERT_EQ(run.exitCode, 0);
    const CsvRows values = run.Table("a", "werte");
    EXPECT_EQ(CsvValue(values, "Fall"), "untererregt");
    EXPECT_EQ(CsvValue(values, "ΔI"), "400");
    EXPECT_EQ(CsvValue(values, "Is"), "400");
    EXPECT_NEAR(CsvNumber(values, "I'f"), 2155.0 - 400.0, 1e-9);
    // The leakage drop 0.6 ohm times Is lies between Us and Ush.
    EXPECT_NEAR(CsvNumber(values, "Us") - CsvNumber(values, "Ush"), 0.6 * 400.0, 1e-6);
    // Eleven arrows, each named as its label on the screen; currents along d (0°), voltages up
    // the q axis (90°), current loadings down (-90°).
    const CsvRows phasors = run.Table("a", "zeiger");
    ASSERT_EQ(phasors.size(), 12u);
    for (std::size_t i = 1; i < phasors.size(); ++i) {
        SCOPED_TRACE(phasors[i][1]);
        bool drawn = false;
        for (const LoggedText& t : run.texts) {
            drawn = drawn || t.text == phasors[i][1];
        }
        EXPECT_TRUE(drawn);
        const std::string unit = phasors[i][3];
        const std::string angle = phasors[i][5];
        if (unit == "A") {
            EXPECT_EQ(angle, "0");
            // 250 pixels per 5400 A, give or take the tips' truncation and offsets.
            EXPECT_NEAR(At(phasors, i, 4), 250.0 * At(phasors, i, 2) / 5400.0, 4.0);
        } else if (unit == "V") {
            EXPECT_EQ(angle, "90");
        } else if (unit == "A/cm") {
            EXPECT_EQ(angle, "-90");
        }
    }
}

TEST(DemosExport, UnwritableFileEndsTheRunWithTheOutputCode) {
    const CsvRun run = RunHeadlessCsv("unwritable", "11{csv:/nonexistent-kv-folder/x}");
    EXPECT_EQ(run.exitCode, 4);
    std::ifstream in(run.folder / "stderr");
    std::stringstream err;
    err << in.rdbuf();
    EXPECT_NE(err.str().find("/nonexistent-kv-folder/x-werte.csv"), std::string::npos) << err.str();
}

// A screen starts without the tables of whatever ran before it; a menu has none to save.
TEST(DemosExport, TablesBelongToTheScreenShown) {
    InstallHeadlessBackend();
    PublishDataTable("alt", {"x"});
    std::string error;
    ASSERT_TRUE(AppendKeyScript("-", &error)) << error;
    RunProgram([] {
        int driver = 0;
        int mode = 0;
        InitGraph(driver, mode, "");
        RunPhaseShifter();
    });
    std::vector<std::string> names;
    for (const DataTable& table : CurrentDataTables()) {
        names.push_back(table.name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"daten", "werte", "zeiger"}));
    ClearDataTables();

    // In the DC machine's menu, and in the main menu after leaving the screen.
    const CsvRun run = RunHeadlessCsv("menus", "1{csv:menu}1{csv:screen} {csv:back}");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.Exists("screen", "werte"));
    EXPECT_FALSE(run.Exists("menu", "werte"));
    EXPECT_FALSE(run.Exists("back", "werte"));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(run.folder)) {
        files += entry.path().extension() == ".csv" ? 1 : 0;
    }
    EXPECT_EQ(files, 2);
}

} // namespace
