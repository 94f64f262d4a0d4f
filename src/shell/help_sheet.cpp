// The help sheet: which screen is shown, the texts of the demonstrations' key help, and the
// layout of the sheet on the 80 x 60 cells of the 8 x 8 font. The sheet is a list of lines (each a
// few texts at their columns, in their colours) cut into pages of the rows between the title bar
// and the foot line; a heading never stands alone at the foot of a page.
#include "shell/help_sheet.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/data_tables.h"
#include "platform/graph.h"
#include "platform/sheet.h"
#include "platform/text.h"
#include "session/export.h"
#include "session/settings.h"

namespace {

// Keys into Texts below. The enumerators stand in the order of the table's rows, and Count, at the
// end, has no row.
enum class Txt {
    Help,
    PageOf,
    Of,
    NextPage,
    Close,
    SaveAndBack,
    Keys,
    WindowKeys,
    MachineData,
    Values,
    Quantity,
    Value,
    Unit,
    Range,
    Source,
    NotSet,
    // The window's keys.
    FullScreen,
    Scaling,
    SaveTables,
    SavePicture,
    ThisSheet,
    Count
};

// The blanks at the ends of "Page ", " of " and "Help: " belong to the texts: DrawHelpSheet joins
// them to numbers and the title without adding any, as in "Page 2 of 3".
constexpr TextTable<Txt> Texts = {
    {Txt::Help, "Hilfe: ", "Help: "},
    {Txt::PageOf, "Seite ", "Page "},
    {Txt::Of, " von ", " of "},
    {Txt::NextPage, "F1: nächste Seite", "F1: next page"},
    {Txt::Close, "F1: schließen", "F1: close"},
    {Txt::SaveAndBack, "F12: als Bild speichern   jede andere Taste: zurück",
     "F12: save as a picture   any other key: back"},
    {Txt::Keys, "Tasten", "Keys"},
    {Txt::WindowKeys, "Tasten des Fensters", "Keys of the window"},
    {Txt::MachineData, "Maschinendaten", "Machine data"},
    {Txt::Values, "Werte", "Values"},
    {Txt::Quantity, "Größe", "Quantity"},
    {Txt::Value, "Wert", "Value"},
    {Txt::Unit, "Einheit", "Unit"},
    {Txt::Range, "Bereich", "Range"},
    {Txt::Source, "Herkunft", "Source"},
    {Txt::NotSet, "nicht gesetzt", "not set"},
    {Txt::FullScreen, "Vollbild an / aus", "full screen on / off"},
    {Txt::Scaling, "Fenster füllen / nur ganzzahlig vergrößern",
     "fill the window / whole-factor scaling only"},
    {Txt::SaveTables, "die Zahlen des Bildes als CSV-Dateien speichern",
     "save the numbers behind the screen as CSV files"},
    {Txt::SavePicture, "das Bild als PNG speichern (mit --paper für den Druck)",
     "save the picture as PNG (with --paper for print)"},
    {Txt::ThisSheet, "diese Hilfe (erneut: nächste Seite)", "this help (again: next page)"},
};

// What the demonstrations' keys do, looked up by AddKeys through the meaning in each KeyHelp row.
// The texts go to the sheet as they are, without passing through Shown, so they keep to characters
// of code page 437.
constexpr TextTable<KeyHelpText> KeyTexts = {
    {KeyHelpText::BackToMainMenu, "Ende, zurück zum Eingangsmenue", "end, back to the main menu"},
    {KeyHelpText::DcPosition, "Bürsten und Pole eine Stellung vor / zurück",
     "move brushes and poles one position on / back"},
    {KeyHelpText::DcSlower, "Bewegung langsamer", "animation slower"},
    {KeyHelpText::DcFaster, "Bewegung schneller", "animation faster"},
    {KeyHelpText::DcNoWait, "ohne zusätzliche Wartezeit", "no extra wait"},
    {KeyHelpText::FieldStep, "Feld einen Schritt vor / zurück (im Lauf: schneller / langsamer)",
     "turn the field one step on / back (while running: faster / slower)"},
    {KeyHelpText::FieldRun, "Laufen an / aus", "run on / off"},
    {KeyHelpText::FieldFullSpeed, "volle Geschwindigkeit", "full speed"},
    {KeyHelpText::InductionSpeed, "Drehzahl höher / niedriger (Schlupf kleiner / größer)",
     "higher / lower speed (slip down / up)"},
    {KeyHelpText::LargeNormalView, "große / normale Darstellung", "large / normal view"},
    {KeyHelpText::CurrentsOnOff, "Ströme an / aus", "currents on / off"},
    {KeyHelpText::VoltagesOnOff, "Spannungen an / aus", "voltages on / off"},
    {KeyHelpText::RealModelData, "reale Daten / Modelldaten", "real / model data"},
    {KeyHelpText::ArrowWidth, "Pfeildicke", "arrow width"},
    {KeyHelpText::CrossesLocus, "Kreuze (Ortskurve des Stroms) an / aus",
     "crosses (the current's locus) on / off"},
    {KeyHelpText::LabelsOnOff, "Beschriftung an / aus", "labels on / off"},
    {KeyHelpText::SlipUpDown, "Schlupf erhöhen / senken", "slip up / down"},
    {KeyHelpText::OperatingLine, "Betriebslinie des Strombelags As an / aus",
     "operating line of the current loading As on / off"},
    {KeyHelpText::ReactiveB1, "Blindkomponente B1 erhöhen / senken",
     "reactive component B1 up / down"},
    {KeyHelpText::ActiveW1, "Wirkkomponente W1 erhöhen / senken", "active component W1 up / down"},
    {KeyHelpText::KeepCrosses, "Kreuze als Satz speichern", "keep the crosses as a set"},
    {KeyHelpText::CrossesOnOff, "Kreuze an / aus", "crosses on / off"},
    {KeyHelpText::ExcitationUpDown, "Erregerstrom erhöhen / senken",
     "excitation current up / down"},
    {KeyHelpText::NoLoad, "Leerlauf", "no load"},
    {KeyHelpText::ShortCircuit, "Kurzschluß an / aus", "short circuit on / off"},
    {KeyHelpText::LabelsOffOn, "Beschriftung aus / an", "labels off / on"},
    {KeyHelpText::LineWidth, "Liniendicke", "line width"},
    {KeyHelpText::InnerTorque, "inneres Moment erhöhen / senken", "inner torque up / down"},
    {KeyHelpText::CurrentLoadings, "Strombeläge an / aus", "current loadings on / off"},
    {KeyHelpText::ReferenceQuantity, "Bezugsgröße wechseln (Ush senkrecht)",
     "other reference quantity (Ush upright)"},
    {KeyHelpText::TurnDiagram, "Diagramm um 90° drehen", "turn the diagram by 90°"},
    {KeyHelpText::RunTransient, "Einschwingverhalten starten", "run the transient"},
    {KeyHelpText::LoadAngle, "Polradwinkel erhöhen / senken", "load angle up / down"},
    {KeyHelpText::InnerVoltage, "Polradspannung Up = 0, 0.5, 1.0, 1.5",
     "inner voltage Up = 0, 0.5, 1.0, 1.5"},
    {KeyHelpText::InnerVoltageXdXq, "Polradspannung Up = 0.5, 1.0, 1.5",
     "inner voltage Up = 0.5, 1.0, 1.5"},
    {KeyHelpText::MoveCurves, "Kurven bewegen (ein Grad alle 100 ms)",
     "move the curves (one degree every 100 ms)"},
    {KeyHelpText::StopCurves, "Kurven anhalten (ebenso jede andere Taste)",
     "stop the curves (any other key as well)"},
    {KeyHelpText::FourierTable, "Fourier-Tabelle auf der Konsole (eine Taste verlässt sie)",
     "the Fourier table on the console (a key leaves it)"},
};

struct WindowKey {
    std::string_view keys;
    Txt meaning;
};
// These stand on the sheet of every screen, menu or demonstration, after the screen's own keys.
constexpr WindowKey WindowKeys[] = {
    {"Alt+Enter", Txt::FullScreen},     {"Alt+S", Txt::Scaling}, {"F11, Ctrl+F6", Txt::SaveTables},
    {"F12, Ctrl+F5", Txt::SavePicture}, {"F1", Txt::ThisSheet},
};

// The screen shown: a menu (its title and lines) or a demonstration (its key help).
struct ShownScreenState {
    // Decides which of the two sources AddKeys reads: menuLines when true, keys when false. Each
    // setter leaves the other source as it was, so the unused one may still hold an earlier
    // screen's entries.
    bool menu = true;
    // A view, like the menu lines and the keys below: the characters belong to the caller and must
    // stay alive for as long as the sheet can be drawn.
    std::string_view title;
    std::array<std::string_view, 16> menuLines{};
    std::size_t menuLineCount = 0;
    std::span<const KeyHelp> keys;

    void reset() { *this = ShownScreenState{}; }
} shown;

// ---- Layout ----------------------------------------------------------------------------------

constexpr int Columns = 80;
// Pixels per side of a character cell: 80 columns by 8 give the 640 pixels of the picture's width,
// 60 rows by 8 its 480 of height.
constexpr int Cell = 8;
constexpr int FirstRow = 2;                         // below the title bar and a blank row
constexpr int FootRow = 59;                         // the foot line
// 59 - 1 - 2 = 56 lines, on rows 2 to 57; row 58 stays blank.
constexpr int RowsPerPage = FootRow - 1 - FirstRow; // a blank row above the foot line

// The role of a text, not its colour: Color turns it into one only when the sheet is drawn, so the
// layout is the same in both colour modes.
enum class Ink { Heading, Key, Text, Detail, Table };

struct Segment {
    int column = 0;
    std::string text; // UTF-8 in code page 437
    Ink ink = Ink::Text;
};

// A line without segments is a blank line; PageStarts recognises it by that alone.
struct SheetLine {
    std::vector<Segment> segments;
    // Set by Heading only. The rows of column titles and the "[table]" rows leave it false, so
    // PageStarts treats them as ordinary lines.
    bool heading = false;
};

// The width in cells, not in bytes: "Größe" has 7 bytes in UTF-8 but takes 5 cells, and code page
// 437 has one byte per character. For a text that cannot be converted the UTF-8 byte count stands
// in; it is never below the number of characters, so it may leave a gap but not an overlap.
int Width(std::string_view text) {
    const std::optional<std::string> cp437 = Utf8ToCp437(text);
    return cp437 ? static_cast<int>(cp437->size()) : static_cast<int>(text.size());
}

// Appends a text at its column, or one blank after the text before it where that reaches on.
void Put(SheetLine& line, int column, std::string text, Ink ink) {
    // Only the last segment is looked at, so texts have to be put from left to right. A key at
    // column 4 that is 20 cells wide ends before column 24, so a value meant for column 18 goes to
    // 4 + 20 + 1 = 25, and what follows is pushed on in the same way if need be.
    if (!line.segments.empty()) {
        const Segment& last = line.segments.back();
        column = std::max(column, last.column + Width(last.text) + 1);
    }
    line.segments.push_back({column, std::move(text), ink});
}

SheetLine Heading(std::string_view text) {
    SheetLine line;
    line.heading = true;
    Put(line, 0, std::string(text), Ink::Heading);
    return line;
}

SheetLine Blank() {
    return {};
}

// A text of the tables (outside input among them: a data file's title) as code page 437 shows
// it whole.
std::string Shown(std::string_view text) {
    return EscapeForCp437(text);
}

constexpr int KeyColumn = 2;
// Leaves room for 14 cells of keys: 2 + 14 + 1 = 17. With longer keys Put moves the meaning to the
// right on that line alone.
constexpr int MeaningColumn = 17;

SheetLine KeyLine(std::string_view keys, std::string_view meaning) {
    SheetLine line;
    Put(line, KeyColumn, std::string(keys), Ink::Key);
    Put(line, MeaningColumn, std::string(meaning), Ink::Text);
    return line;
}

// "[1]    Gleichstrommaschine " as key "1" and "Gleichstrommaschine"; nothing for a line without
// a key in brackets.
bool MenuKeyLine(std::string_view text, SheetLine* line) {
    // The first bracket of each kind counts. When either is missing, or the closing one comes
    // first, the line is no key line and *line stays untouched.
    const std::size_t open = text.find('[');
    const std::size_t close = text.find(']');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return false;
    }
    // Menu lines are padded with blanks to align on the menu; both ends are trimmed here because
    // the sheet sets its own columns.
    std::string_view meaning = text.substr(close + 1);
    while (!meaning.empty() && meaning.front() == ' ') {
        meaning.remove_prefix(1);
    }
    while (!meaning.empty() && meaning.back() == ' ') {
        meaning.remove_suffix(1);
    }
    *line = KeyLine(text.substr(open + 1, close - open - 1), meaning);
    return true;
}

// shownDigits chooses the number format: true for the readouts, which are rounded to the digits
// shown, false for the machine data, where each field brings its own count of decimals. Texts are
// escaped in both cases, as they may come from a data file.
std::string FieldText(const DataField& field, bool shownDigits) {
    switch (field.kind) {
    case DataField::Kind::Empty:
        return {};
    case DataField::Kind::Text:
        return Shown(field.text);
    case DataField::Kind::Number:
        return shownDigits ? FormatShownNumber(field.number)
                           : FormatDataNumber(field.number, field.shownDecimals);
    }
    // Reached only by a kind outside the three cases above.
    return {};
}

// Lets a row be shorter than the columns asked for: a missing cell reads as a default field. That
// field is static because a reference to it is returned; any other result refers into the row and
// is valid only as long as the row is.
const DataField& FieldAt(const std::vector<DataField>& row, std::size_t column) {
    static const DataField empty;
    return column < row.size() ? row[column] : empty;
}

void AddKeys(std::vector<SheetLine>& lines) {
    lines.push_back(Heading(Texts(Txt::Keys)));
    if (shown.menu) {
        // Menu lines without a key in brackets are left out, so the sheet can have fewer key lines
        // than the menu has lines.
        for (std::size_t i = 0; i < shown.menuLineCount; ++i) {
            SheetLine line;
            if (MenuKeyLine(shown.menuLines[i], &line)) {
                lines.push_back(std::move(line));
            }
        }
    } else {
        for (const KeyHelp& row : shown.keys) {
            lines.push_back(KeyLine(row.keys, KeyTexts(row.meaning)));
        }
    }
    lines.push_back(Blank());
    lines.push_back(Heading(Texts(Txt::WindowKeys)));
    for (const WindowKey& key : WindowKeys) {
        lines.push_back(KeyLine(key.keys, Texts(key.meaning)));
    }
}

// The machine data: per data table its name as in a data file, then its keys with value,
// unit, allowed range and where the value comes from (columns table,key,value,unit,lowest,
// highest,source).
constexpr int DataKey = 4;
// The distance to the next column, less one blank, is what a text may fill before Put shifts its
// neighbour: 13 cells for the key, 13 for the value, 8 for the unit and 22 for the range.
constexpr int DataValue = 18;
constexpr int DataUnit = 32;
constexpr int DataRange = 41;
constexpr int DataSource = 64;

void AddMachineData(std::vector<SheetLine>& lines) {
    const DataTable* data = FindDataTable(MachineDataTableName);
    // Without the table, or with an empty one, the whole section is left out, its heading
    // included.
    if (data == nullptr || data->rows.empty()) {
        return;
    }
    lines.push_back(Blank());
    lines.push_back(Heading(Texts(Txt::MachineData)));
    SheetLine header;
    Put(header, DataKey, std::string(Texts(Txt::Quantity)), Ink::Detail);
    Put(header, DataValue, std::string(Texts(Txt::Value)), Ink::Detail);
    Put(header, DataUnit, std::string(Texts(Txt::Unit)), Ink::Detail);
    Put(header, DataRange, std::string(Texts(Txt::Range)), Ink::Detail);
    Put(header, DataSource, std::string(Texts(Txt::Source)), Ink::Detail);
    lines.push_back(std::move(header));
    std::string table;
    for (const std::vector<DataField>& row : data->rows) {
        const std::string name = FieldText(FieldAt(row, 0), false);
        // A "[name]" line is written whenever the name differs from the row before, so the rows of
        // one table must stand together; a name that comes back later gets a second line. Rows
        // with an empty name at the start get none, since table starts empty.
        if (name != table) {
            table = name;
            SheetLine line;
            Put(line, KeyColumn, "[" + name + "]", Ink::Table);
            lines.push_back(std::move(line));
        }
        SheetLine line;
        Put(line, DataKey, FieldText(FieldAt(row, 1), false), Ink::Key);
        std::string value = FieldText(FieldAt(row, 2), false);
        // A value without text is spelled out as "not set", so that the row does not look as if
        // its value had been lost.
        Put(line, DataValue, value.empty() ? std::string(Texts(Txt::NotSet)) : value, Ink::Text);
        const std::string unit = FieldText(FieldAt(row, 3), false);
        // Without a unit the column just stays empty; the range still goes to its own column,
        // because each Put names the column it wants.
        if (!unit.empty()) {
            Put(line, DataUnit, unit, Ink::Detail);
        }
        Put(line, DataRange,
            FieldText(FieldAt(row, 4), false) + " .. " + FieldText(FieldAt(row, 5), false),
            Ink::Detail);
        Put(line, DataSource, FieldText(FieldAt(row, 6), false), Ink::Detail);
        lines.push_back(std::move(line));
    }
}

// The readouts: name, value (4 significant digits) and unit.
constexpr int ValueName = 2;
// Leaves 31 cells for the name, and 15 for the value before the unit.
constexpr int ValueValue = 34;
constexpr int ValueUnit = 50;

// Works like AddMachineData, but has no groups and asks FieldText for the shown digits. The column
// titles are shared with the machine data.
void AddValues(std::vector<SheetLine>& lines) {
    const DataTable* values = FindDataTable("werte");
    if (values == nullptr || values->rows.empty()) {
        return;
    }
    lines.push_back(Blank());
    lines.push_back(Heading(Texts(Txt::Values)));
    SheetLine header;
    Put(header, ValueName, std::string(Texts(Txt::Quantity)), Ink::Detail);
    Put(header, ValueValue, std::string(Texts(Txt::Value)), Ink::Detail);
    Put(header, ValueUnit, std::string(Texts(Txt::Unit)), Ink::Detail);
    lines.push_back(std::move(header));
    for (const std::vector<DataField>& row : values->rows) {
        SheetLine line;
        Put(line, ValueName, FieldText(FieldAt(row, 0), true), Ink::Key);
        Put(line, ValueValue, FieldText(FieldAt(row, 1), true), Ink::Text);
        const std::string unit = FieldText(FieldAt(row, 2), true);
        if (!unit.empty()) {
            Put(line, ValueUnit, unit, Ink::Detail);
        }
        lines.push_back(std::move(line));
    }
}

// The lines are built afresh for each drawing, so a change of language, of machine data or of
// readouts shows the next time. AddKeys always adds its headings, so the list is not empty.
std::vector<SheetLine> SheetLines() {
    std::vector<SheetLine> lines;
    AddKeys(lines);
    AddMachineData(lines);
    AddValues(lines);
    return lines;
}

// The index of the first line of every page: a page holds RowsPerPage lines, begins with no
// blank line and ends with no heading (it goes over to the next page with its first line).
std::vector<std::size_t> PageStarts(const std::vector<SheetLine>& lines) {
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    while (at < lines.size()) {
        // Blank lines only separate sections, so they are dropped at the top of a page. If nothing
        // but blanks is left, the loop ends without starting another page.
        while (at < lines.size() && lines[at].segments.empty()) {
            ++at;
        }
        if (at >= lines.size()) {
            break;
        }
        starts.push_back(at);
        std::size_t end = std::min(lines.size(), at + RowsPerPage);
        while (end > at + 1 && end < lines.size() &&
               (lines[end - 1].heading || lines[end - 1].segments.empty())) {
            --end;
        }
        at = end;
    }
    // There is at least one page even for an empty list; DrawHelpSheet relies on it when it clamps
    // to pages - 1 and reads starts.
    if (starts.empty()) {
        starts.push_back(0);
    }
    return starts;
}

int Color(Ink ink) {
    // In black and white only the details are set apart, by light gray; headings, keys and table
    // names are white like the text.
    if (Settings().MonoMode) {
        return ink == Ink::Detail ? LightGray : White;
    }
    switch (ink) {
    case Ink::Heading:
        return Yellow;
    case Ink::Key:
        return LightCyan;
    case Ink::Text:
        return White;
    case Ink::Detail:
        return LightGray;
    case Ink::Table:
        return LightGreen;
    }
    return White;
}

void DrawText(int column, int row, std::string_view text, int color) {
    SetColor(color);
    // Text sits one pixel below the top of its cell, which centres it in the bar that DrawBar
    // paints from one pixel above the cell to one below.
    OutTextXY(column * Cell, row * Cell + 1, text);
}

// A bar across the picture behind a row of text, a pixel above and below it.
void DrawBar(int row) {
    SetFillStyle(SolidFill, Settings().MonoMode ? White : Blue);
    // The limits matter for the outer rows: the title bar would start at pixel -1 and the foot
    // bar, 59 * 8 + 8, would end at 480, one past the last pixel row.
    Bar(0, std::max(0, row * Cell - 1), ScreenWidth - 1,
        std::min(ScreenHeight - 1, row * Cell + Cell));
}

} // namespace

void SheetShowsMenu(std::string_view title, std::span<const std::string_view> lines) {
    shown.menu = true;
    shown.title = title;
    // Lines beyond the 16 that fit are dropped. Only the views are copied, not their characters.
    shown.menuLineCount = std::min(lines.size(), shown.menuLines.size());
    std::copy_n(lines.begin(), shown.menuLineCount, shown.menuLines.begin());
}

void SheetShowsScreen(std::span<const KeyHelp> keys, std::string_view menuLine) {
    shown.menu = false;
    shown.keys = keys;
    const std::size_t close = menuLine.find(']');
    // "[1]    Gleichstrommaschine " leaves the text after the bracket, blanks included;
    // DrawHelpSheet trims them. A line without a bracket is taken whole.
    shown.title = close == std::string_view::npos ? menuLine : menuLine.substr(close + 1);
}

void InstallHelpSheet() {
    SetSheetDrawer(DrawHelpSheet);
}

int DrawHelpSheet(int page) {
    const std::vector<SheetLine> lines = SheetLines();
    const std::vector<std::size_t> starts = PageStarts(lines);
    const int pages = static_cast<int>(starts.size());
    // A page number out of range shows the nearest page: with 3 pages, 7 gives the last one. The
    // count returned at the end tells the caller how far it can go.
    page = std::clamp(page, 0, pages - 1);
    // Has to contrast with DrawBar, whose bar is white in black and white and blue otherwise.
    const int barText = Settings().MonoMode ? Black : White;

    std::string_view title = shown.title;
    while (!title.empty() && title.front() == ' ') {
        title.remove_prefix(1);
    }
    while (!title.empty() && title.back() == ' ') {
        title.remove_suffix(1);
    }
    // The bar comes before its texts, since it is filled and would cover them; the same holds for
    // the foot line.
    DrawBar(0);
    DrawText(1, 0, std::string(Texts(Txt::Help)) + std::string(title), barText);
    if (pages > 1) {
        const std::string pageText = std::string(Texts(Txt::PageOf)) + std::to_string(page + 1) +
                                     std::string(Texts(Txt::Of)) + std::to_string(pages);
        // Right-aligned with one free column at the edge: "Page 2 of 3" is 11 cells wide, starts
        // at 80 - 1 - 11 = 68 and ends in column 78.
        DrawText(Columns - 1 - Width(pageText), 0, pageText, barText);
    }

    const std::size_t first = starts[static_cast<std::size_t>(page)];
    // The range runs up to the start of the next page and so takes in the blank lines skipped
    // between the two.
    const std::size_t end =
        page + 1 < pages ? starts[static_cast<std::size_t>(page) + 1] : lines.size();
    int row = FirstRow;
    for (std::size_t i = first; i < end && row < FirstRow + RowsPerPage; ++i, ++row) {
        for (const Segment& segment : lines[i].segments) {
            // Put may have pushed a text past the right edge; one that would start there is not
            // drawn.
            if (segment.column < Columns) {
                DrawText(segment.column, row, segment.text, Color(segment.ink));
            }
        }
    }

    DrawBar(FootRow);
    // F1 is described by what it does on this page: it turns to the next one, or closes the sheet
    // on the last.
    const std::string foot = std::string(Texts(page + 1 < pages ? Txt::NextPage : Txt::Close)) +
                             "   " + std::string(Texts(Txt::SaveAndBack));
    DrawText(1, FootRow, foot, barText);
    return pages;
}

NamedTextTable HelpSheetTexts() {
    return {"help_sheet", Texts.Rows()};
}

NamedTextTable KeyHelpTexts() {
    return {"key_help", KeyTexts.Rows()};
}
