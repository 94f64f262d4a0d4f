// Value and curve tables built on the platform's table store.
#include "session/export.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "session/machine_data.h"

namespace {

// The header of a value table: the same words in both languages, so that a script reads
// either language's files.
enum class Txt { Name, Value, Unit, Count };
constexpr TextTable<Txt> Texts = {
    {Txt::Name, "name", "name"},
    {Txt::Value, "value", "value"},
    {Txt::Unit, "unit", "unit"},
};

} // namespace

NamedTextTable ExportTexts() {
    return {"export", Texts.Rows()};
}

void BeginScreenTables() {
    ClearDataTables();
}

DataTable& StartValueTable(std::string_view table) {
    return PublishDataTable(table, {std::string(Texts(Txt::Name)), std::string(Texts(Txt::Value)),
                                    std::string(Texts(Txt::Unit))});
}

DataTable& StartMachineValueTable(std::string_view table, std::string_view dataTable) {
    DataTable& values = StartValueTable(table);
    const MachineData& data = CurrentMachineData();
    if (!data.Title.empty() && MachineDataSetsTable(data, dataTable)) {
        AddTextValue(values, MachineDataTitleName(), data.Title);
    }
    return values;
}

DataField TextField(std::string_view text) {
    DataField field;
    field.kind = DataField::Kind::Text;
    field.text = std::string(text);
    return field;
}

DataField NumberField(Real value, int shownDecimals) {
    DataField field;
    if (std::isfinite(value)) {
        field.kind = DataField::Kind::Number;
        field.number = value;
        field.shownDecimals = shownDecimals;
    }
    return field;
}

void AddValue(DataTable& table, std::string_view name, Real value, std::string_view unit,
              int shownDecimals) {
    table.rows.push_back({TextField(name), NumberField(value, shownDecimals), TextField(unit)});
    NoteDataTableRows();
}

void AddTextValue(DataTable& table, std::string_view name, std::string_view text,
                  std::string_view unit) {
    table.rows.push_back({TextField(name), TextField(text), TextField(unit)});
    NoteDataTableRows();
}

DataTable& StartCurveTable(std::string_view table, std::initializer_list<CurveColumn> columns) {
    std::vector<std::string> header;
    header.reserve(columns.size());
    for (const CurveColumn& column : columns) {
        std::string text(column.name);
        if (!column.unit.empty()) {
            text += " [";
            text += column.unit;
            text += ']';
        }
        header.push_back(std::move(text));
    }
    return PublishDataTable(table, std::move(header));
}

DataTable& ContinueCurveTable(std::string_view table, std::initializer_list<CurveColumn> columns) {
    DataTable* existing = FindDataTable(table);
    return existing != nullptr ? *existing : StartCurveTable(table, columns);
}

void AddCurveRow(DataTable& table, std::initializer_list<Real> values, int shownDecimals) {
    std::vector<DataField>& row = table.rows.emplace_back();
    row.reserve(values.size());
    for (const Real value : values) {
        row.push_back(NumberField(value, shownDecimals));
    }
    NoteDataTableRows();
}

void AppendNumberRow(DataTable& table, std::initializer_list<Real> values) {
    table.numbers.insert(table.numbers.end(), values.begin(), values.end());
    NoteDataTableRows();
}

void DropFirstNumberRows(DataTable& table, std::size_t rows) {
    const std::size_t count = std::min(table.numbers.size(), rows * table.header.size());
    table.numbers.erase(table.numbers.begin(),
                        table.numbers.begin() + static_cast<std::ptrdiff_t>(count));
    NoteDataTableRows();
}

void AddRow(DataTable& table, std::initializer_list<DataField> fields) {
    table.rows.emplace_back(fields);
    NoteDataTableRows();
}
