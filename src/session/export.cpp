// Value and curve tables built on the platform's table store.
#include "session/export.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "session/machine_data.h"

namespace {

// The header of a value table: the same words in both languages, so that a script reads
// either language's files.
enum class Txt {
    Name,
    Value,
    Unit,
    Table,
    Key,
    Lowest,
    Highest,
    Source,
    BuiltIn,
    File,
    Link,
    Fields,
    Count
};
constexpr TextTable<Txt> Texts = {
    {Txt::Name, "name", "name"},
    {Txt::Value, "value", "value"},
    {Txt::Unit, "unit", "unit"},
    {Txt::Table, "table", "table"},
    {Txt::Key, "key", "key"},
    {Txt::Lowest, "lowest", "lowest"},
    {Txt::Highest, "highest", "highest"},
    {Txt::Source, "source", "source"},
    // Where a value of the machine data comes from.
    {Txt::BuiltIn, "eingebaut", "built in"},
    {Txt::File, "Datei", "file"},
    {Txt::Link, "Link", "link"},
    {Txt::Fields, "Eingabe", "entered"},
};

std::string_view OriginText(MachineDataOrigin origin) {
    switch (origin) {
    case MachineDataOrigin::File:
        return Texts(Txt::File);
    case MachineDataOrigin::Link:
        return Texts(Txt::Link);
    case MachineDataOrigin::Fields:
        return Texts(Txt::Fields);
    case MachineDataOrigin::BuiltIn:
        break;
    }
    return Texts(Txt::BuiltIn);
}

std::vector<std::string> MachineDataHeader() {
    std::vector<std::string> header;
    for (const Txt word :
         {Txt::Table, Txt::Key, Txt::Value, Txt::Unit, Txt::Lowest, Txt::Highest, Txt::Source}) {
        header.emplace_back(Texts(word));
    }
    return header;
}

// The rows of the machine data table dataTable. A value comes from the data's origin where the
// data set it to another value than the built-in one: a file that restates a built-in value
// (the template) leaves it built in, as a link or the page's fields, which carry only what
// differs, do.
void AddMachineDataRows(DataTable& out, const MachineData& data, std::string_view dataTable) {
    MachineData copy = data; // the fields are reached through a non-const accessor
    MachineData builtIn = BuiltInMachineData();
    for (const MachineValueInfo& info : MachineValues()) {
        if (info.table != dataTable) {
            continue;
        }
        const Real* values = info.field(copy);
        const Real* builtInValues = info.field(builtIn);
        const bool given = MachineDataSetsKey(data, info.table, info.key) &&
                           !std::equal(values, values + info.count, builtInValues);
        const std::string_view source =
            given ? OriginText(data.Source.origin) : Texts(Txt::BuiltIn);
        for (std::size_t i = 0; i < info.count; ++i) {
            std::string key(info.key);
            if (info.count > 1) {
                key += '[';
                key += std::to_string(i + 1);
                key += ']';
            }
            const Real value = MachineValueNotGiven(info, values[i]) ? NAN : values[i];
            out.rows.push_back({TextField(info.table), TextField(key), NumberField(value),
                                TextField(info.unit), NumberField(info.lowest),
                                NumberField(info.highest), TextField(source)});
        }
    }
}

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
    // The data in force and the language stay while a screen runs: the rows stand until the
    // screen turns to another data table (the induction machine's two data sets).
    const DataTable* shown = FindDataTable(MachineDataTableName);
    if (shown == nullptr || shown->rows.empty() || shown->rows[0][0].text != dataTable) {
        DataTable& rows = PublishDataTable(MachineDataTableName, MachineDataHeader());
        AddMachineDataRows(rows, data, dataTable);
    }
    // Published after the value table, whose reference the table store keeps valid.
    return values;
}

DataTable MachineDataRows(const MachineData& data, std::span<const std::string_view> tables) {
    DataTable out;
    out.name = std::string(MachineDataTableName);
    out.header = MachineDataHeader();
    std::string_view last;
    for (const MachineValueInfo& info : MachineValues()) {
        if (info.table != last &&
            std::find(tables.begin(), tables.end(), info.table) != tables.end()) {
            AddMachineDataRows(out, data, info.table);
        }
        last = info.table;
    }
    return out;
}

DataField TextField(std::string_view text) {
    DataField field;
    field.kind = DataField::Kind::Text;
    field.text = std::string(text);
    return field;
}

// An infinite value is treated like NaN: the field keeps its default state, and neither the number
// nor the decimals are set.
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
        // A column {"n", "1/min"} gets the header "n [1/min]".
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

// An existing table is returned without comparing its header, so columns matter only for the first
// call; later calls for the same name must keep to the same columns.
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
