// The numbers behind the current screen as tables, and their CSV files. A screen publishes its
// tables while it computes and draws its values; the headless runner and the window's save key
// write them. A table has a name (the file suffix), a header row and rows of fields; a field is
// a text, a number or empty (a quantity without a value).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

struct DataField {
    enum class Kind { Empty, Text, Number };
    Kind kind = Kind::Empty;
    std::string text;      // Text: UTF-8
    Real number = 0.0;     // Number
    int shownDecimals = 0; // Number: the decimals the screen shows it with (its least precision)
};

struct DataTable {
    std::string name;                // file suffix: STEM-name.csv
    std::vector<std::string> header; // UTF-8
    std::vector<std::vector<DataField>> rows;
    // Rows of numbers only, header.size() a row, after the rows above: the compact form of a
    // long trajectory (NaN an empty field). A deque, so that a bounded history drops its
    // oldest rows without moving the others.
    std::deque<Real> numbers;
};

// Removes every table (a screen starts or ends).
void ClearDataTables();
// Counts the changes of the current tables: it grows whenever a table is published, emptied or
// gets rows (ClearDataTables, PublishDataTable, NoteDataTableRows), so that a reader of the
// tables (the page's values panel) sees that they changed without comparing their texts.
std::uint64_t DataTablesGeneration();
// A table got rows or lost some after it was published (the rows are the caller's to change).
void NoteDataTableRows();
// The table of that name emptied and given the header, or a new one after the others. The
// reference stays valid until ClearDataTables.
DataTable& PublishDataTable(std::string_view name, std::vector<std::string> header);
// The table of that name, or nullptr.
DataTable* FindDataTable(std::string_view name);
// The tables of the current screen in the order they were first published.
const std::deque<DataTable>& CurrentDataTables();

// A number as CSV text: at most 10 significant digits, but never fewer decimals than
// shownDecimals needs; '.' as decimal mark, no trailing zeros; empty for NaN or infinity.
std::string FormatDataNumber(Real value, int shownDecimals);
// A number as a person reads it beside the picture: 4 significant digits whatever its size.
// From 0.0001 to below 10000 in fixed point with the trailing zeros that carry the digits
// ("0.4412", "0.5000", "12.35", "1000"); from 10000 on rounded to a whole number ("12346");
// below 0.0001 with an exponent ("1.234e-05"); zero (either sign) "0"; empty for NaN or
// infinity.
std::string FormatShownNumber(Real value);
// The whole CSV text of a table: the header row and the rows, comma separated, text cells as
// CsvTextField (data_tables_detail.h) writes them, '\n' after every row.
std::string DataTableCsv(const DataTable& table);

// Writes STEM-NAME.csv for every current table; the paths written go to *paths. false and
// "FILE: reason" at the first file that cannot be written.
bool WriteDataTables(const std::string& stem, std::vector<std::string>* paths, std::string* error);

// Saves the current tables as kelvanor-NNNN-NAME.csv in the folder (empty: the current one),
// NNNN the next number that no screenshot kelvanor-NNNN.png and no table file of that number
// holds. Every file is created exclusively, never replacing a file and never through a link, and
// the set is whole or not at all (SaveNumberedFiles). false and a message when there is no
// table, no free number or a file cannot be written; *paths gets the paths written.
bool SaveDataTablesNumbered(const std::string& folder, std::vector<std::string>* paths,
                            std::string* error);
