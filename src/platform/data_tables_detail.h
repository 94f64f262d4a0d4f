// A single cell of the data tables' CSV text, declared for the tests: a text cell as
// DataTableCsv writes it.
#pragma once

#include <string>
#include <string_view>

#include "platform/data_tables.h"

// A text cell as CSV text: a text that a spreadsheet would run as a formula (it begins with
// '=', '+', '-' or '@') gets a leading "'", except a sign before letters alone such as the
// belt names +U and -V; a text with a comma, a quote, CR or LF is quoted (quotes doubled).
std::string CsvTextField(std::string_view text);
