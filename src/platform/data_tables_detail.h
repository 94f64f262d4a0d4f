// Single cells of the data tables' CSV text, as DataTableCsv writes them, declared for the
// tests: a number as CSV text and a text cell as CSV text.
#pragma once

#include <string>
#include <string_view>

#include "platform/data_tables.h"
#include "platform/types.h"

// A number as CSV text: at most 10 significant digits, but never fewer decimals than
// shownDecimals needs; '.' as decimal mark, no trailing zeros; empty for NaN or infinity.
std::string FormatDataNumber(Real value, int shownDecimals);

// A text cell as CSV text: a text that a spreadsheet would run as a formula (it begins with
// '=', '+', '-' or '@') gets a leading "'", except a sign before letters alone such as the
// belt names +U and -V; a text with a comma, a quote, CR or LF is quoted (quotes doubled).
std::string CsvTextField(std::string_view text);
