// The table store of the current screen and its CSV files (RFC 4180, UTF-8, '\n' line ends).
// Relies on file_output.h for writing each file whole. State: the tables of the screen shown
// and the count of their changes.
#include "platform/data_tables.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

#include "platform/file_output.h"
#include "platform/png_writer.h"

namespace {

constexpr int SignificantDigits = 10;
constexpr std::size_t ChunkBytes = 64 * 1024; // a file is written in pieces of this size
// 10^0 .. 10^13 for scaling a number to its ten digits.
constexpr double PowerOfTen[] = {1e0, 1e1, 1e2, 1e3,  1e4,  1e5,  1e6,
                                 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13};

struct DataTableStore {
    std::deque<DataTable> tables;
    // Kept through a reset: a reader compares it with the value it saw last.
    std::uint64_t generation = 0;
    void reset() {
        const std::uint64_t next = generation + 1;
        *this = DataTableStore{};
        generation = next;
    }
} store;

// A number shown beside the picture: its significant digits, and the decades from 10^-4 to
// 10^4 within which it is written in fixed point.
constexpr int ShownDigits = 4;
constexpr double ShownDecades[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4};

// Writes the number into text (64 bytes) and returns the end: at most 10 significant digits,
// more when the decimals shown need them, without trailing zeros; nothing for NaN or infinity.
char* NumberText(Real value, int shownDecimals, char* text) {
    if (!std::isfinite(value)) {
        return text;
    }
    if (value == 0.0) {
        *text = '0';
        return text + 1;
    }
    const Real magnitude = std::fabs(value);
    int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    // The common case, done in integers: 10 digits of a number from 0.0001 to below 10^9 whose
    // shown decimals fit in them (one digit to spare for a log10 rounded down).
    if (magnitude >= 1e-4 && magnitude < 1e9 && shownDecimals <= SignificantDigits - 2 - exponent) {
        double scaled =
            magnitude * PowerOfTen[static_cast<std::size_t>(SignificantDigits - 1 - exponent)];
        std::uint64_t digits = static_cast<std::uint64_t>(scaled + 0.5);
        if (digits >= 10'000'000'000ULL) { // log10 rounded up, or rounding carried
            ++exponent;
            scaled =
                magnitude * PowerOfTen[static_cast<std::size_t>(SignificantDigits - 1 - exponent)];
            digits = static_cast<std::uint64_t>(scaled + 0.5);
        } else if (digits < 1'000'000'000ULL) { // log10 rounded down
            --exponent;
            scaled =
                magnitude * PowerOfTen[static_cast<std::size_t>(SignificantDigits - 1 - exponent)];
            digits = static_cast<std::uint64_t>(scaled + 0.5);
        }
        if (digits >= 1'000'000'000ULL && digits < 10'000'000'000ULL) {
            char d[SignificantDigits];
            for (int i = SignificantDigits - 1; i >= 0; --i) {
                d[i] = static_cast<char>('0' + digits % 10);
                digits /= 10;
            }
            int last = SignificantDigits - 1; // the last digit that is not a trailing zero
            while (last > 0 && d[last] == '0' && last > exponent) {
                --last;
            }
            char* out = text;
            if (value < 0.0) {
                *out++ = '-';
            }
            if (exponent < 0) {
                *out++ = '0';
                *out++ = '.';
                for (int i = -1; i > exponent; --i) {
                    *out++ = '0';
                }
                for (int i = 0; i <= last; ++i) {
                    *out++ = d[i];
                }
            } else {
                for (int i = 0; i <= std::max(last, exponent); ++i) {
                    if (i == exponent + 1) {
                        *out++ = '.';
                    }
                    *out++ = d[i];
                }
            }
            return out;
        }
    }
    // Digits before the point plus the decimals shown, when that is more than the default.
    int digits = SignificantDigits;
    if (shownDecimals > 0) {
        digits = std::max(digits, std::min(exponent + 1 + shownDecimals, 17));
    }
#if defined(__cpp_lib_to_chars)
    return std::to_chars(text, text + 63, value, std::chars_format::general, digits).ptr;
#else
    // Where the library lacks floating-point to_chars: printf's %g gives the same text in the
    // program's "C" locale.
    const int length = std::snprintf(text, 64, "%.*g", digits, value);
    return text + (length > 0 ? std::min(length, 63) : 0);
#endif
}

// Whether a spreadsheet would take the text for a formula. A sign before letters alone (a
// belt such as +U, a label such as -sh) names no cell and calls no function: it stays as it is.
bool StartsFormula(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    const char first = text.front();
    if (first == '=' || first == '@') {
        return true;
    }
    if (first != '+' && first != '-') {
        return false;
    }
    const std::string_view rest = text.substr(1);
    const bool lettersOnly = !rest.empty() && std::all_of(rest.begin(), rest.end(), [](char ch) {
        return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    });
    return !lettersOnly;
}

void AppendField(std::string* out, std::string_view text) {
    const bool formula = StartsFormula(text);
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        if (formula) {
            *out += '\'';
        }
        *out += text;
        return;
    }
    *out += '"';
    if (formula) {
        *out += '\'';
    }
    for (const char ch : text) {
        if (ch == '"') {
            *out += '"';
        }
        *out += ch;
    }
    *out += '"';
}

void AppendNumber(std::string* out, Real value, int shownDecimals) {
    char text[64] = {};
    out->append(text, NumberText(value, shownDecimals, text));
}

// The CSV text of a table handed to the sink in pieces of about ChunkBytes, so that a long
// trajectory is never whole in memory; false as soon as the sink refuses a piece.
bool ProduceTableCsv(const DataTable& table, const ByteSink& sink) {
    std::string out;
    out.reserve(ChunkBytes + 256);
    const auto rowDone = [&out, &sink] {
        if (out.size() < ChunkBytes) {
            return true;
        }
        const bool ok = sink(out);
        out.clear();
        return ok;
    };
    for (std::size_t i = 0; i < table.header.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        AppendField(&out, table.header[i]);
    }
    out += '\n';
    for (const std::vector<DataField>& row : table.rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            const DataField& field = row[i];
            if (field.kind == DataField::Kind::Text) {
                AppendField(&out, field.text);
            } else if (field.kind == DataField::Kind::Number) {
                AppendNumber(&out, field.number, field.shownDecimals);
            }
        }
        out += '\n';
        if (!rowDone()) {
            return false;
        }
    }
    const std::size_t width = std::max<std::size_t>(table.header.size(), 1);
    std::size_t column = 0;
    for (const Real number : table.numbers) {
        AppendNumber(&out, number, 0);
        if (++column < width) {
            out += ',';
            continue;
        }
        column = 0;
        out += '\n';
        if (!rowDone()) {
            return false;
        }
    }
    return out.empty() || sink(out);
}

bool WriteTables(const std::vector<std::string>& targets, std::vector<std::string>* paths,
                 std::string* error) {
    for (std::size_t i = 0; i < store.tables.size(); ++i) {
        std::string reason;
        const DataTable& table = store.tables[i];
        if (!WriteFileAtomicallyStreamed(
                targets[i], [&table](const ByteSink& sink) { return ProduceTableCsv(table, sink); },
                &reason)) {
            *error = reason;
            return false;
        }
        if (paths != nullptr) {
            paths->push_back(targets[i]);
        }
    }
    return true;
}

} // namespace

void ClearDataTables() {
    store.reset();
}

std::uint64_t DataTablesGeneration() {
    return store.generation;
}

void NoteDataTableRows() {
    ++store.generation;
}

DataTable& PublishDataTable(std::string_view name, std::vector<std::string> header) {
    ++store.generation;
    for (DataTable& table : store.tables) {
        if (table.name == name) {
            table.header = std::move(header);
            table.rows.clear();
            table.numbers.clear();
            return table;
        }
    }
    store.tables.push_back(DataTable{std::string(name), std::move(header), {}, {}});
    return store.tables.back();
}

DataTable* FindDataTable(std::string_view name) {
    for (DataTable& table : store.tables) {
        if (table.name == name) {
            return &table;
        }
    }
    return nullptr;
}

const std::deque<DataTable>& CurrentDataTables() {
    return store.tables;
}

std::string FormatDataNumber(Real value, int shownDecimals) {
    char text[64] = {};
    return std::string(text, NumberText(value, shownDecimals, text));
}

std::string FormatShownNumber(Real value) {
    if (!std::isfinite(value)) {
        return {};
    }
    if (value == 0.0) {
        return "0";
    }
    const Real magnitude = std::fabs(value);
    char text[400] = {}; // the widest: a whole number up to 1.8e308
    if (magnitude < ShownDecades[0]) {
        std::snprintf(text, sizeof text, "%.*e", ShownDigits - 1, value);
        return text;
    }
    if (magnitude >= ShownDecades[std::size(ShownDecades) - 1]) {
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    // The decade: 10^exponent <= magnitude < 10^(exponent + 1), exponent -4 to 3.
    std::size_t decade = 0;
    while (magnitude >= ShownDecades[decade + 1]) {
        ++decade;
    }
    int decimals = ShownDigits - 1 - (static_cast<int>(decade) - 4);
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // Rounding that carried into the next decade (9.9996 gives "10.000", 0.99996 "1.0000")
    // shows one digit too many: one decimal fewer ("10.00", "1.000").
    if (decimals > 0 && std::fabs(std::strtod(text, nullptr)) >= ShownDecades[decade + 1]) {
        --decimals;
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
    }
    return text;
}

std::string CsvTextField(std::string_view text) {
    std::string out;
    AppendField(&out, text);
    return out;
}

std::string DataTableCsv(const DataTable& table) {
    std::string out;
    ProduceTableCsv(table, [&out](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

bool WriteDataTables(const std::string& stem, std::vector<std::string>* paths, std::string* error) {
    std::vector<std::string> targets;
    for (const DataTable& table : store.tables) {
        targets.push_back(stem + "-" + table.name + ".csv");
    }
    return WriteTables(targets, paths, error);
}

bool SaveDataTablesNumbered(const std::string& folder, std::vector<std::string>* paths,
                            std::string* error) {
    if (store.tables.empty()) {
        *error = "no tables on this screen";
        return false;
    }
    // Every table one file kelvanor-NNNN-NAME.csv of one number, in the order published.
    std::vector<NumberedFile> files;
    for (const DataTable& table : store.tables) {
        files.push_back({"-" + table.name + ".csv", StreamingFiller([&table](const ByteSink& sink) {
                             return ProduceTableCsv(table, sink);
                         })});
    }
    return SaveNumberedFiles(folder, files, paths, error);
}
