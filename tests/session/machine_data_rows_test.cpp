// The table "daten": the machine data a screen runs on, one row per key with its value, unit,
// range and where it comes from, in the order of the template, for any set of tables.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/data_tables.h"
#include "platform/language.h"
#include "session/export.h"
#include "session/machine_data.h"

namespace {

struct LanguageGuard {
    explicit LanguageGuard(Language language) { SetLanguage(language); }
    ~LanguageGuard() { ResetLanguage(); }
};

MachineData Read(const char* text, MachineDataOrigin origin) {
    MachineData data;
    std::string error;
    EXPECT_TRUE(ParseMachineData(text, "m.toml", &data, &error)) << error;
    data.Source.origin = origin;
    return data;
}

TEST(MachineDataRows, TheBuiltInDataOfATable) {
    constexpr std::string_view tables[] = {"induction_model"};
    EXPECT_EQ(DataTableCsv(MachineDataRows(BuiltInMachineData(), tables)),
              "table,key,value,unit,lowest,highest,source\n"
              "induction_model,Us,1000,V,1,100000,eingebaut\n"
              "induction_model,Rs,1,Ω,0,1000,eingebaut\n"
              "induction_model,Xs_sigma,3,Ω,0,1000,eingebaut\n"
              "induction_model,Rr,1,Ω,0.001,1000,eingebaut\n"
              "induction_model,Xr_sigma,3,Ω,0,1000,eingebaut\n"
              "induction_model,Xh,10,Ω,0.01,100000,eingebaut\n"
              "induction_model,RFe,40,Ω,0.01,10000000,eingebaut\n"
              "induction_model,f,60,Hz,1,1000,eingebaut\n"
              // Not given: no value.
              "induction_model,pole_pairs,,,1,50,eingebaut\n");
}

// An array is one row per number; the tables come in the template's order whatever the
// order asked; the header is the same in both languages, the sources are in the language.
TEST(MachineDataRows, ArraysOrderAndLanguages) {
    const MachineData data = Read("[salient_pole]\nUp = [0, 0.5, 1, 2]\n[doubly_fed]\nImu = 0.4\n",
                                  MachineDataOrigin::File);
    constexpr std::string_view tables[] = {"salient_pole", "doubly_fed"};
    const std::string german = "table,key,value,unit,lowest,highest,source\n"
                               "doubly_fed,Imu,0.4,,0.05,1,Datei\n"
                               "salient_pole,Xd,1.54,,0.1,10,eingebaut\n"
                               "salient_pole,Xq,0.82,,0.1,10,eingebaut\n"
                               "salient_pole,Us,1,,0.1,2,eingebaut\n"
                               "salient_pole,Up[1],0,,0,5,Datei\n"
                               "salient_pole,Up[2],0.5,,0,5,Datei\n"
                               "salient_pole,Up[3],1,,0,5,Datei\n"
                               "salient_pole,Up[4],2,,0,5,Datei\n";
    EXPECT_EQ(DataTableCsv(MachineDataRows(data, tables)), german);
    const LanguageGuard english(Language::English);
    std::string inEnglish = german;
    for (std::size_t at = inEnglish.find("eingebaut"); at != std::string::npos;
         at = inEnglish.find("eingebaut")) {
        inEnglish.replace(at, 9, "built in");
    }
    for (std::size_t at = inEnglish.find("Datei"); at != std::string::npos;
         at = inEnglish.find("Datei")) {
        inEnglish.replace(at, 5, "file");
    }
    EXPECT_EQ(DataTableCsv(MachineDataRows(data, tables)), inEnglish);
}

// Where a value comes from: the data's origin where its text set another value than the
// built-in one; a value restated as built in (the template's) stays built in.
TEST(MachineDataRows, TheSourceOfEachValue) {
    const struct {
        MachineDataOrigin origin;
        const char* german;
        const char* english;
    } origins[] = {
        {MachineDataOrigin::File, "Datei", "file"},
        {MachineDataOrigin::Link, "Link", "link"},
        {MachineDataOrigin::Fields, "Eingabe", "entered"},
    };
    constexpr std::string_view tables[] = {"induction_real"};
    for (const auto& o : origins) {
        SCOPED_TRACE(o.german);
        const MachineData data =
            Read("[induction_real]\nRr = 1.46\nXh = 78.87\npole_pairs = 3\n", o.origin);
        const std::string csv = DataTableCsv(MachineDataRows(data, tables));
        EXPECT_NE(csv.find("induction_real,Rr,1.46,Ω,0.001,1000," + std::string(o.german) + "\n"),
                  std::string::npos)
            << csv;
        EXPECT_NE(csv.find("induction_real,Xh,78.87,Ω,0.01,100000,eingebaut\n"), std::string::npos);
        EXPECT_NE(csv.find("induction_real,pole_pairs,3,,1,50," + std::string(o.german) + "\n"),
                  std::string::npos);
        EXPECT_NE(csv.find("induction_real,Us,380,V,1,100000,eingebaut\n"), std::string::npos);
        const LanguageGuard english(Language::English);
        EXPECT_NE(DataTableCsv(MachineDataRows(data, tables))
                      .find("induction_real,Rr,1.46,Ω,0.001,1000," + std::string(o.english) + "\n"),
                  std::string::npos);
    }
}

// Every table at once, for the page's data panel in a menu: every key's row.
TEST(MachineDataRows, EveryTable) {
    std::vector<std::string_view> tables;
    std::size_t rows = 0;
    for (const MachineValueInfo& info : MachineValues()) {
        if (tables.empty() || tables.back() != info.table) {
            tables.push_back(info.table);
        }
        rows += info.count;
    }
    const DataTable table = MachineDataRows(BuiltInMachineData(), tables);
    EXPECT_EQ(table.name, "daten");
    EXPECT_EQ(table.rows.size(), rows);
    EXPECT_EQ(rows, 60u);
}

// A screen's value table brings the table "daten" of its data table, made once while the
// screen stays on that table, and again when it turns to another.
TEST(MachineDataRows, AScreenPublishesItsDataBesideItsValues) {
    ClearDataTables();
    StartMachineValueTable("werte", "induction_model");
    const DataTable* daten = FindDataTable("daten");
    ASSERT_NE(daten, nullptr);
    ASSERT_EQ(daten->rows.size(), 9u);
    EXPECT_EQ(daten->rows[0][0].text, "induction_model");
    // Marked, to see that the next redraw leaves it as it is.
    FindDataTable("daten")->rows[0][1].text = "marked";
    StartMachineValueTable("werte", "induction_model");
    EXPECT_EQ(FindDataTable("daten")->rows[0][1].text, "marked");
    StartMachineValueTable("werte", "induction_real");
    EXPECT_EQ(FindDataTable("daten")->rows[0][0].text, "induction_real");
    EXPECT_EQ(FindDataTable("daten")->rows[0][1].text, "Us");
    // The value table stands first, as it did before.
    EXPECT_EQ(CurrentDataTables().front().name, "werte");
    ClearDataTables();
}

} // namespace
