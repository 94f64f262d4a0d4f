// The screens' table calls tell the table store's generation that the tables changed, so that
// the page's values panel and the window's sheet follow every redraw of the values.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "platform/data_tables.h"
#include "session/export.h"

TEST(ExportGeneration, EveryCallThatChangesATableCounts) {
    BeginScreenTables();
    DataTable& values = StartValueTable("werte");
    DataTable& curve = StartCurveTable("kurve", {{"s", ""}, {"M", "Nm"}});
    const struct {
        const char* call;
        std::function<void()> run;
    } cases[] = {
        {"AddValue", [&] { AddValue(values, "Is", 0.5, "A", 2); }},
        {"AddTextValue", [&] { AddTextValue(values, "Datensatz", "Modell"); }},
        {"AddRow",
         [&] {
             AddRow(values, {TextField("Us"), NumberField(1.0), TextField("V")});
         }},
        {"AddCurveRow",
         [&] {
             AddCurveRow(curve, {0.1, 2.0});
         }},
        {"AppendNumberRow",
         [&] {
             AppendNumberRow(curve, {0.2, 3.0});
         }},
        {"DropFirstNumberRows", [&] { DropFirstNumberRows(curve, 1); }},
        {"StartValueTable", [&] { StartValueTable("werte"); }},
        {"BeginScreenTables", [] { BeginScreenTables(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const std::uint64_t before = DataTablesGeneration();
        c.run();
        EXPECT_GT(DataTablesGeneration(), before);
    }
}
