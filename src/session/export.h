// The screens' side of the data tables: a screen hands over the values it has just computed for
// drawing. A value table has the columns name,value,unit, one row per quantity named as on the
// screen; a curve, locus or trajectory has one column per quantity, headed "name [unit]".
// Names and texts are UTF-8; a value that does not exist (NaN) becomes an empty field.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/data_tables.h"
#include "platform/language.h"
#include "platform/types.h"

struct MachineData;

// A screen starts or is left: no table stays from before (a menu has nothing to save).
void BeginScreenTables();

// The value table of that name, emptied (header name,value,unit).
DataTable& StartValueTable(std::string_view table);
// The value table of a screen that shows the machine data's table dataTable (named as in a data
// file, "phase_shifter"): as StartValueTable, and while the data in force has a title and its
// file set that table, a first row naming it ("Maschinendaten" / "Machine data"), so that the
// title stands only over the values the file gave. Beside it stands the table "daten": the
// machine data the screen runs on (MachineDataRows of dataTable in the data in force), made
// once a screen and again only when the screen turns to another data table.
DataTable& StartMachineValueTable(std::string_view table, std::string_view dataTable);

// The machine data of the tables (named as in a data file, in the order of MachineValues()
// whatever their order here) as a table "daten" with the columns table,key,value,unit,lowest,
// highest,source: one row per key, an array one row per number ("Up[1]" to "Up[4]"); an
// optional value not given has an empty value; source says where the value comes from in the
// language in force ("eingebaut", "Datei", "Link", "Eingabe"). Not published: the caller
// decides where it goes.
DataTable MachineDataRows(const MachineData& data, std::span<const std::string_view> tables);
// The name of the table of the machine data beside a screen's values.
inline constexpr std::string_view MachineDataTableName = "daten";
// One quantity; shownDecimals are the decimals the screen draws it with.
void AddValue(DataTable& table, std::string_view name, Real value, std::string_view unit,
              int shownDecimals = 0);
// One quantity given as a text (a setting's name, a data set).
void AddTextValue(DataTable& table, std::string_view name, std::string_view text,
                  std::string_view unit = {});

struct CurveColumn {
    std::string_view name;
    std::string_view unit; // empty: the header is the name alone
};
// The curve table of that name, emptied, with one column per entry.
DataTable& StartCurveTable(std::string_view table, std::initializer_list<CurveColumn> columns);
// The curve table of that name as it stands (rows kept), or a new one with the columns: for a
// trace that grows over several redraws.
DataTable& ContinueCurveTable(std::string_view table, std::initializer_list<CurveColumn> columns);
// One row of numbers, in the order of the columns.
void AddCurveRow(DataTable& table, std::initializer_list<Real> values, int shownDecimals = 0);

// One row of numbers in the compact store of long tables (a trajectory): the row must have
// one number per column.
void AppendNumberRow(DataTable& table, std::initializer_list<Real> values);
// Removes the first rows of the compact store (a bounded history drops its oldest entries).
void DropFirstNumberRows(DataTable& table, std::size_t rows);

// Fields for rows that mix texts and numbers.
DataField TextField(std::string_view text);
DataField NumberField(Real value, int shownDecimals = 0);
void AddRow(DataTable& table, std::initializer_list<DataField> fields);

// The header words of the value tables, German and English.
NamedTextTable ExportTexts();
