/*
 * Reads machine data from a TOML file and holds the one set that is in force. ReadMachineDataFile
 * loads the bytes and passes them to ParseMachineData, which looks up each table key in Values,
 * stores the checked number through that entry's field function and finally tests the
 * combinations. It works on a local set that starts from the defaults and reaches the caller only
 * on success. The first problem ends the reading and becomes a message. The data in force change
 * only through SetMachineData and ResetMachineData, so a failed file leaves them as they were.
 */
#include "session/machine_data.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>

#include "platform/error_text.h"
#include "platform/file_input.h"
#include "platform/text.h"

// toml++ compiled into this file alone, without exceptions (the browser build has none) and
// without its writers, which nothing here needs.
#define TOML_EXCEPTIONS 0
#define TOML_HEADER_ONLY 1
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

namespace {

enum class Txt {
    Line,
    NotToml,
    Empty,
    UnknownTable,
    NotATable,
    UnknownTopKey,
    UnknownKey,
    NotANumber,
    NotAnArray,
    WrongCount,
    NotFinite,
    OutOfRange,
    TitleNotText,
    TitleTooLong,
    TitleUnshowable,
    XqAboveXd,
    UpNotRising,
    MutualTooLarge,
    LoadTorqueOrder,
    RampAfterOscillation,
    FileMissing,
    FileBrokenLink,
    FileNoPermission,
    FileDirectory,
    FileNotRegular,
    FileTooLarge,
    FileReadError,
    Allowed,
    TitleName,
    Count
};

// Both languages of an entry must number their placeholders alike, because Fill gets one argument
// list for whichever text is chosen. A placeholder may occur twice, as in NotATable.
constexpr TextTable<Txt> Texts = {
    {Txt::Line, "%1, Zeile %2: ", "%1, line %2: "},
    {Txt::NotToml, "kein gültiges TOML: %1", "not valid TOML: %1"},
    {Txt::Empty, "%1: die Datei setzt keinen Wert", "%1: the file sets no value"},
    {Txt::UnknownTable, "unbekannte Tabelle [%1]; erlaubt sind %2",
     "unknown table [%1]; allowed are %2"},
    {Txt::NotATable, "%1 muss eine Tabelle sein ([%1])", "%1 must be a table ([%1])"},
    {Txt::UnknownTopKey, "unbekannter Schlüssel %1; erlaubt sind title und die Tabellen %2",
     "unknown key %1; allowed are title and the tables %2"},
    {Txt::UnknownKey, "[%1] kennt keinen Schlüssel %2; erlaubt sind %3",
     "[%1] has no key %2; allowed are %3"},
    {Txt::NotANumber, "[%1] %2 muss eine Zahl sein", "[%1] %2 must be a number"},
    {Txt::NotAnArray, "[%1] %2 muss eine Liste von %3 Zahlen sein",
     "[%1] %2 must be an array of %3 numbers"},
    {Txt::WrongCount, "[%1] %2 muss genau %3 Zahlen haben, nicht %4",
     "[%1] %2 must have exactly %3 numbers, not %4"},
    {Txt::NotFinite, "[%1] %2 = %3 ist keine endliche Zahl; erlaubt: %4",
     "[%1] %2 = %3 is not a finite number; allowed: %4"},
    {Txt::OutOfRange, "[%1] %2 = %3 liegt außerhalb des erlaubten Bereichs %4",
     "[%1] %2 = %3 is outside the allowed range %4"},
    {Txt::TitleNotText, "title muss ein Text sein", "title must be a text"},
    {Txt::TitleTooLong, "title ist %1 Zeichen lang; erlaubt sind höchstens %2",
     "title is %1 characters long; at most %2 are allowed"},
    {Txt::TitleUnshowable,
     "title enthält ein Zeichen, das der Bildschirm nicht zeigen kann; erlaubt sind Buchstaben "
     "(auch äöüß), Ziffern und Satzzeichen",
     "title holds a character the screen cannot show; allowed are letters (also äöüß), digits "
     "and punctuation"},
    {Txt::XqAboveXd, "[salient_pole] Xq = %1 ist größer als Xd = %2; erlaubt ist Xq <= Xd",
     "[salient_pole] Xq = %1 is larger than Xd = %2; allowed is Xq <= Xd"},
    {Txt::UpNotRising, "[salient_pole] Up = %1 muss aufsteigend geordnet sein",
     "[salient_pole] Up = %1 must be in rising order"},
    {Txt::MutualTooLarge,
     "[load_step] M = %1 ist zu groß für Lf = %2 und Ld = %3; erlaubt ist M² < Lf·Ld",
     "[load_step] M = %1 is too large for Lf = %2 and Ld = %3; allowed is M² < Lf·Ld"},
    {Txt::LoadTorqueOrder,
     "[load_step] Mw_large = %1 muss ein größeres Lastmoment sein als Mw_small = %2 "
     "(erlaubt ist Mw_large < Mw_small, beide negativ)",
     "[load_step] Mw_large = %1 must be a larger load torque than Mw_small = %2 (allowed is "
     "Mw_large < Mw_small, both negative)"},
    {Txt::RampAfterOscillation, "[load_step] T1 = %1 muss vor T2 = %2 liegen; erlaubt ist T1 <= T2",
     "[load_step] T1 = %1 must come before T2 = %2; allowed is T1 <= T2"},
    {Txt::FileMissing, "%1: keine solche Datei", "%1: no such file"},
    {Txt::FileBrokenLink, "%1: der symbolische Link zeigt ins Leere",
     "%1: the symbolic link points nowhere"},
    {Txt::FileNoPermission, "%1: keine Leseberechtigung", "%1: no permission to read"},
    {Txt::FileDirectory, "%1: ist ein Ordner, keine Datei", "%1: is a folder, not a file"},
    {Txt::FileNotRegular, "%1: ist keine gewöhnliche Datei", "%1: is not a regular file"},
    {Txt::FileTooLarge, "%1: die Datei ist größer als %2 Bytes",
     "%1: the file is larger than %2 bytes"},
    {Txt::FileReadError, "%1: nicht lesbar (%2)", "%1: cannot be read (%2)"},
    {Txt::Allowed, "%1 bis %2", "%1 to %2"},
    {Txt::TitleName, "Maschinendaten", "Machine data"},
};

struct MachineDataState {
    MachineData current;
    void Reset() { current = MachineData{}; }
};
// The one set of data in force, shared by the whole program.
MachineDataState state;

// Turns two member pointers into an ordinary function. All instances have the same signature, so
// one constexpr table can hold them for members of different types.
template <auto Member, auto Field> Real* FieldOf(MachineData& data) {
    return &(data.*Member.*Field);
}

// The counterpart for a value with several numbers: it gives the first element of Up, and
// ReadValue indexes from there up to the entry's count.
template <auto Member> Real* ArrayOf(MachineData& data) {
    return (data.*Member).Up.data();
}

// One entry for a single number, so count is 1. decltype finds the type of the member, which
// therefore need not be passed.
#define KV_VALUE(table, key, unit, lo, hi, member, field)                                          \
    MachineValueInfo {                                                                             \
        table, key, unit, lo, hi, 1,                                                               \
            &FieldOf<&MachineData::member, &decltype(MachineData::member)::field>                  \
    }

// The induction circuit's tables share their keys and ranges.
#define KV_INDUCTION(table, member)                                                                \
    KV_VALUE(table, "Us", "V", 1.0, 100000.0, member, Us),                                         \
        KV_VALUE(table, "Rs", "Ω", 0.0, 1000.0, member, Rs),                                       \
        KV_VALUE(table, "Xs_sigma", "Ω", 0.0, 1000.0, member, XsSigma),                            \
        KV_VALUE(table, "Rr", "Ω", 0.001, 1000.0, member, Rr),                                     \
        KV_VALUE(table, "Xr_sigma", "Ω", 0.0, 1000.0, member, XrSigma),                            \
        KV_VALUE(table, "Xh", "Ω", 0.01, 100000.0, member, Xh),                                    \
        KV_VALUE(table, "RFe", "Ω", 0.01, 10000000.0, member, RFe),                                \
        KV_VALUE(table, "f", "Hz", 1.0, 1000.0, member, f)

// This table decides which keys a file may hold, where each value goes and what the messages list.
// Entries of one table must stand together, because KnownTables notices a new table only by
// comparing with the entry before. Both limits belong to the allowed range.
constexpr MachineValueInfo Values[] = {
    KV_VALUE("phase_shifter", "Xsh", "Ω", 0.1, 100.0, PhaseShifter, Xsh),
    KV_VALUE("phase_shifter", "Xs_sigma", "Ω", 0.0, 100.0, PhaseShifter, XsSigma),
    KV_VALUE("phase_shifter", "If0", "A", 10.0, 100000.0, PhaseShifter, If0),
    KV_VALUE("phase_shifter", "Amu", "A/cm", 1.0, 10000.0, PhaseShifter, Amu),

    KV_INDUCTION("induction_model", InductionModel),

    KV_INDUCTION("induction_real", InductionReal),

    KV_VALUE("doubly_fed", "Imu", "", 0.05, 1.0, DoublyFed, Imu),

    KV_VALUE("salient_pole", "Xd", "", 0.1, 10.0, SalientPole, Xd),
    KV_VALUE("salient_pole", "Xq", "", 0.1, 10.0, SalientPole, Xq),
    KV_VALUE("salient_pole", "Us", "", 0.1, 2.0, SalientPole, Us),
    MachineValueInfo{"salient_pole", "Up", "", 0.0, 5.0, 4, &ArrayOf<&MachineData::SalientPole>},

    KV_VALUE("synchronous_diagram", "Us", "V", 1.0, 100000.0, SynchronousDiagram, Us),
    KV_VALUE("synchronous_diagram", "Rs", "Ω", 0.0, 1000.0, SynchronousDiagram, Rs),
    KV_VALUE("synchronous_diagram", "Xh", "Ω", 0.01, 1000.0, SynchronousDiagram, Xh),
    KV_VALUE("synchronous_diagram", "Xs_sigma", "Ω", 0.0, 1000.0, SynchronousDiagram, XsSigma),
    KV_VALUE("synchronous_diagram", "MiMax", "", 1.0, 1000000.0, SynchronousDiagram, MiMax),
    KV_VALUE("synchronous_diagram", "IfMax", "A", 1.0, 1000000.0, SynchronousDiagram, IfMax),

    KV_INDUCTION("induction_loading", InductionLoading),

    KV_VALUE("load_step", "Lf", "", 0.01, 100.0, LoadStep, Lf),
    KV_VALUE("load_step", "Ld", "", 0.01, 100.0, LoadStep, Ld),
    KV_VALUE("load_step", "Lq", "", 0.01, 100.0, LoadStep, Lq),
    KV_VALUE("load_step", "M", "", 0.0, 100.0, LoadStep, M),
    KV_VALUE("load_step", "Rf", "", 0.001, 100.0, LoadStep, Rf),
    KV_VALUE("load_step", "Rs", "", 0.0, 10.0, LoadStep, Rs),
    KV_VALUE("load_step", "Theta", "", 10.0, 1000000.0, LoadStep, Theta),
    KV_VALUE("load_step", "omega_s", "", 0.1, 10.0, LoadStep, OmegaS),
    KV_VALUE("load_step", "U", "", 0.1, 100.0, LoadStep, U),
    KV_VALUE("load_step", "uf", "", 0.0, 100.0, LoadStep, uf),
    KV_VALUE("load_step", "Mw_small", "", -1000.0, 0.0, LoadStep, MwSmall),
    KV_VALUE("load_step", "Mw_large", "", -1000.0, 0.0, LoadStep, MwLarge),
    KV_VALUE("load_step", "T1", "", 0.25, 500.0, LoadStep, T1),
    KV_VALUE("load_step", "T2", "", 0.0, 500.0, LoadStep, T2),
    KV_VALUE("load_step", "A", "", -1000.0, 1000.0, LoadStep, A),
};

#undef KV_INDUCTION
#undef KV_VALUE

// The text with %1, %2, ... replaced by the arguments.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    // Inserted arguments are not scanned again, so a "%1" inside a file name stays as it is.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            // %1 is argument 0. Only one digit is read, so "%10" means argument 0 followed by a
            // "0".
            const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '1');
            // A placeholder without an argument vanishes from the text; its digit is skipped
            // either way.
            if (n < args.size()) {
                out += *(args.begin() + n);
            }
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// A number as a person would write it: the shortest form that reads back the same, without
// an exponent for the sizes of machine data.
std::string Number(Real value) {
    // NaN equals nothing, itself included, so the search below would never find a match for it.
    // Fixed words also keep the spelling independent of the C library.
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    char buffer[512];
    // Zero needs its own test, as it lies below the lower limit but is still to be written as "0".
    const bool plain = value == 0.0 || (std::fabs(value) >= 1e-6 && std::fabs(value) < 1e15);
    // Tries growing precision until the text reads back as the same value. 0.05 gives "0", then
    // "0.1", then "0.05", which matches; 100000 matches at once with no decimals. In the exponent
    // form the count means significant digits, so it starts at 1, and 17 are enough for any
    // double.
    for (int digits = plain ? 0 : 1; digits <= (plain ? 21 : 17); ++digits) {
        std::snprintf(buffer, sizeof buffer, plain ? "%.*f" : "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value) {
            break;
        }
    }
    return buffer;
}

// For Rs in the induction tables this gives "0 to 1000 Ω"; a value without a unit ends after the
// upper limit.
std::string Range(const MachineValueInfo& info) {
    std::string text = Fill(Texts(Txt::Allowed), {Number(info.lowest), Number(info.highest)});
    if (!info.unit.empty()) {
        text += ' ';
        text += info.unit;
    }
    return text;
}

// Writes a list in TOML's own notation, such as "[0.5, 1, 1.5]", so that a message shows it as it
// would stand in the file.
std::string ArrayText(const Real* values, std::size_t count) {
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ", ") + Number(values[i]);
    }
    return text + "]";
}

// Collects the first problem: the file, the line and the message.
struct Reader {
    // A view only: the name must outlive the reader.
    std::string_view fileName;
    std::string* error;
    bool failed = false;

    // Returns false every time, so a caller can report and give up in one return statement. A
    // second problem does not replace the first message.
    bool Fail(std::uint32_t line, const std::string& message) {
        if (!failed) {
            failed = true;
            *error = Fill(Texts(Txt::Line), {fileName, std::to_string(line)}) + message;
        }
        return false;
    }
};

// Gives "[phase_shifter], [induction_model], ..." in the order of Values, each table once.
std::string KnownTables() {
    std::string list;
    std::string_view last;
    for (const MachineValueInfo& info : Values) {
        if (info.table != last) {
            list += (list.empty() ? "[" : ", [") + std::string(info.table) + "]";
            last = info.table;
        }
    }
    return list;
}

// Lists the keys of one table in the order of Values; the result is empty for an unknown table.
std::string KnownKeys(std::string_view table) {
    std::string list;
    for (const MachineValueInfo& info : Values) {
        if (info.table == table) {
            list += (list.empty() ? "" : ", ") + std::string(info.key);
        }
    }
    return list;
}

// Both names are needed, since keys such as Rs and Us occur in several tables. The pointer leads
// into the constant table and stays valid; null means the table has no such key.
const MachineValueInfo* FindValue(std::string_view table, std::string_view key) {
    for (const MachineValueInfo& info : Values) {
        if (info.table == table && info.key == key) {
            return &info;
        }
    }
    return nullptr;
}

bool TableKnown(std::string_view table) {
    for (const MachineValueInfo& info : Values) {
        if (info.table == table) {
            return true;
        }
    }
    return false;
}

// One number of a value: finite and within range.
bool ReadNumber(Reader& reader, const MachineValueInfo& info, const toml::node& node,
                Real* target) {
    // For an element of an array this is the element's own line, so a list spread over several
    // lines is reported exactly.
    const std::uint32_t line = node.source().begin.line;
    // Integers count as numbers too, so "Us = 400" is as good as "Us = 400.0"; a text such as
    // "400" in quotes is refused.
    if (!node.is_integer() && !node.is_floating_point()) {
        return reader.Fail(line, Fill(Texts(Txt::NotANumber), {info.table, info.key}));
    }
    const Real value = node.value<double>().value_or(0.0);
    // TOML allows nan and inf as numbers. NaN makes both range comparisons below false and would
    // pass them, so this test must come first.
    if (!std::isfinite(value)) {
        return reader.Fail(
            line, Fill(Texts(Txt::NotFinite), {info.table, info.key, Number(value), Range(info)}));
    }
    // The limits themselves are accepted: an f of exactly 1 or 1000 Hz passes, 0.5 does not.
    if (value < info.lowest || value > info.highest) {
        return reader.Fail(
            line, Fill(Texts(Txt::OutOfRange), {info.table, info.key, Number(value), Range(info)}));
    }
    *target = value;
    return true;
}

// Stores one value of the file, a number or a list. If a list fails at a later element, the
// earlier ones are already stored; they reach only the local set of ParseMachineData, which is
// dropped on failure.
bool ReadValue(Reader& reader, const MachineValueInfo& info, const toml::node& node,
               MachineData* data) {
    Real* target = info.field(*data);
    if (info.count == 1) {
        return ReadNumber(reader, info, node, target);
    }
    const std::uint32_t line = node.source().begin.line;
    const toml::array* array = node.as_array();
    const std::string count = std::to_string(info.count);
    if (array == nullptr) {
        return reader.Fail(line, Fill(Texts(Txt::NotAnArray), {info.table, info.key, count}));
    }
    // The count must match before the loop, which writes info.count places from target and reads
    // as many elements.
    if (array->size() != info.count) {
        return reader.Fail(line, Fill(Texts(Txt::WrongCount), {info.table, info.key, count,
                                                               std::to_string(array->size())}));
    }
    for (std::size_t i = 0; i < info.count; ++i) {
        if (!ReadNumber(reader, info, (*array)[i], &target[i])) {
            return false;
        }
    }
    return true;
}

// Checks type, length and characters in this order and stores the title only when all three hold.
bool ReadTitle(Reader& reader, const toml::node& node, MachineData* data) {
    const std::uint32_t line = node.source().begin.line;
    const std::optional<std::string_view> text = node.value<std::string_view>();
    if (!node.is_string() || !text) {
        return reader.Fail(line, std::string(Texts(Txt::TitleNotText)));
    }
    std::size_t characters = 0;
    for (const char c : *text) {
        // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are
        // skipped. "für" has 4 bytes but counts as 3.
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    if (characters > MachineDataTitleLimit) {
        return reader.Fail(
            line, Fill(Texts(Txt::TitleTooLong),
                       {std::to_string(characters), std::to_string(MachineDataTitleLimit)}));
    }
    // Shown on the screen in code page 437 and in one line of a window title: printable
    // characters only, no line breaks, tabs or other controls.
    const std::optional<std::string> cp437 = Utf8ToCp437(*text);
    // No converted text means that some character has no place in the code page.
    bool showable = cp437.has_value();
    if (showable) {
        for (const char c : *cp437) {
            // Without the cast, letters such as ä, which is 0x84 in this code page, would be
            // negative where char is signed and fail the test against 0x20.
            const unsigned char code = static_cast<unsigned char>(c);
            showable = showable && code >= 0x20 && code != 0x7F;
        }
    }
    if (!showable) {
        return reader.Fail(line, std::string(Texts(Txt::TitleUnshowable)));
    }
    // Keeps the UTF-8 text; the converted form served only for the check.
    data->Title = std::string(*text);
    return true;
}

// The combinations a model cannot take, on the values read.
bool CheckCombinations(Reader& reader, const toml::table& root, const MachineData& data) {
    // Finds the line to blame: that of the key, else that of its table, else 1. The fallbacks are
    // needed because a combination can fail on a value the file does not set, which then comes
    // from the defaults.
    const auto lineOf = [&](std::string_view table, std::string_view key) -> std::uint32_t {
        const toml::node* node = root.get(table);
        if (node != nullptr && node->as_table() != nullptr) {
            if (const toml::node* value = node->as_table()->get(key)) {
                return value->source().begin.line;
            }
            return node->source().begin.line;
        }
        return 1;
    };
    const SalientPoleData& pole = data.SalientPole;
    // Equal values pass.
    if (pole.Xq > pole.Xd) {
        // A file that sets only Xd can push it below the default Xq; the message then points to
        // Xd, the line that caused the conflict.
        const std::uint32_t line = root.at_path("salient_pole.Xq") ? lineOf("salient_pole", "Xq")
                                                                   : lineOf("salient_pole", "Xd");
        return reader.Fail(line, Fill(Texts(Txt::XqAboveXd), {Number(pole.Xq), Number(pole.Xd)}));
    }
    for (std::size_t i = 1; i < pole.Up.size(); ++i) {
        // Each number must be larger than the one before, so equal neighbours fail too: 0.5, 1, 1,
        // 1.5 stops at i = 2.
        if (pole.Up[i] <= pole.Up[i - 1]) {
            return reader.Fail(
                lineOf("salient_pole", "Up"),
                Fill(Texts(Txt::UpNotRising), {ArrayText(pole.Up.data(), pole.Up.size())}));
        }
    }
    const LoadStepData& step = data.LoadStep;
    // Lf·Ld - M² must stay positive, and the limit itself is refused: M = 2 with Lf = 2 and Ld = 2
    // gives 4 >= 4 and fails.
    if (step.M * step.M >= step.Lf * step.Ld) {
        return reader.Fail(
            lineOf("load_step", "M"),
            Fill(Texts(Txt::MutualTooLarge), {Number(step.M), Number(step.Lf), Number(step.Ld)}));
    }
    // Load torques are negative here, so the larger load is the smaller number: -2 against -1
    // passes, while equal values fail.
    if (!(step.MwLarge < step.MwSmall)) {
        return reader.Fail(
            lineOf("load_step", "Mw_large"),
            Fill(Texts(Txt::LoadTorqueOrder), {Number(step.MwLarge), Number(step.MwSmall)}));
    }
    // T1 = T2 is still allowed.
    if (step.T1 > step.T2) {
        return reader.Fail(lineOf("load_step", "T1"), Fill(Texts(Txt::RampAfterOscillation),
                                                           {Number(step.T1), Number(step.T2)}));
    }
    return true;
}

} // namespace

// The set is made on the first call and lives until the program ends, so the reference can be
// kept.
const MachineData& BuiltInMachineData() {
    static const MachineData builtIn;
    return builtIn;
}

// The reference shows the live state: after SetMachineData or ResetMachineData it reads the new
// values. Copy the set to keep the old ones.
const MachineData& CurrentMachineData() {
    return state.current;
}

// Stores a copy as given. The range and combination checks are done in ParseMachineData, so a set
// built in another way arrives here unchecked.
void SetMachineData(const MachineData& data) {
    state.current = data;
}

// Goes back to a default-constructed set, equal to BuiltInMachineData, which also replaces the
// title.
void ResetMachineData() {
    state.Reset();
}

// A view of the constant table, valid for the whole run, so a caller sees the same keys, units and
// limits that the reader applies.
std::span<const MachineValueInfo> MachineValues() {
    return Values;
}

// Returns true and writes data, or returns false and writes error; the other target stays
// untouched in both cases.
bool ParseMachineData(std::string_view text, std::string_view fileName, MachineData* data,
                      std::string* error) {
    Reader reader{fileName, error};
    toml::parse_result parsed = toml::parse(text, fileName);
    // With exceptions switched off, the result holds either the table or the error, so it must be
    // tested before either is used.
    if (!parsed) {
        const toml::parse_error& problem = parsed.error();
        return reader.Fail(problem.source().begin.line,
                           Fill(Texts(Txt::NotToml), {problem.description()}));
    }
    const toml::table& root = parsed.table();
    // A file that is empty or holds only comments is valid TOML. There is no line to name, so the
    // message is written without the reader.
    if (root.empty()) {
        *error = Fill(Texts(Txt::Empty), {fileName});
        return false;
    }
    // Starts from the defaults and not from the data in force, so a file with a single key gives
    // the same set whatever was loaded before.
    MachineData result;
    // toml++ keeps a table sorted by key, so with several mistakes the one reported is the first
    // by name, not necessarily the topmost in the file.
    for (const auto& [key, node] : root) {
        const std::uint32_t line = key.source().begin.line;
        if (key.str() == "title") {
            if (!ReadTitle(reader, node, &result)) {
                return false;
            }
            continue;
        }
        // Separates two mistakes: a stray "Rs = 1" at the top is an unknown key, while "[motor]"
        // is an unknown table and gets the next message.
        if (!TableKnown(key.str()) && !node.is_table()) {
            return reader.Fail(line, Fill(Texts(Txt::UnknownTopKey), {key.str(), KnownTables()}));
        }
        if (!TableKnown(key.str())) {
            return reader.Fail(line, Fill(Texts(Txt::UnknownTable), {key.str(), KnownTables()}));
        }
        const toml::table* table = node.as_table();
        // A known name used as a plain value, such as "load_step = 3", ends here.
        if (table == nullptr) {
            return reader.Fail(line, Fill(Texts(Txt::NotATable), {key.str()}));
        }
        // No key comes twice, since TOML forbids duplicates and the parser has already refused
        // them.
        for (const auto& [name, value] : *table) {
            const MachineValueInfo* info = FindValue(key.str(), name.str());
            if (info == nullptr) {
                return reader.Fail(
                    name.source().begin.line,
                    Fill(Texts(Txt::UnknownKey), {key.str(), name.str(), KnownKeys(key.str())}));
            }
            if (!ReadValue(reader, *info, value, &result)) {
                return false;
            }
        }
    }
    // Has to wait until all keys are read: a pair such as Xd and Xq arrives one value at a time,
    // and a check in between would compare a new value with a default.
    if (!CheckCombinations(reader, root, result)) {
        return false;
    }
    *data = std::move(result);
    return true;
}

// Reads at most MachineDataFileLimit bytes' worth of file and keeps the contract of
// ParseMachineData: data is written only on success, error only on failure.
bool ReadMachineDataFile(const std::string& path, MachineData* data, std::string* error) {
    const FileInput input = ReadSmallFile(path, MachineDataFileLimit);
    // The general message stands ready for a status that none of the cases names.
    Txt problem = Txt::FileReadError;
    switch (input.status) {
    case FileInputStatus::Read:
        // The path serves as the file name in the parser's messages.
        return ParseMachineData(input.bytes, path, data, error);
    case FileInputStatus::Missing:
        problem = Txt::FileMissing;
        break;
    case FileInputStatus::BrokenLink:
        problem = Txt::FileBrokenLink;
        break;
    case FileInputStatus::NoPermission:
        problem = Txt::FileNoPermission;
        break;
    case FileInputStatus::Directory:
        problem = Txt::FileDirectory;
        break;
    // The kinds that are neither file nor folder share one message.
    case FileInputStatus::Fifo:
    case FileInputStatus::Device:
    case FileInputStatus::Socket:
    case FileInputStatus::OtherKind:
        problem = Txt::FileNotRegular;
        break;
    // The one problem whose %2 is the size limit; for the others the system's error text is passed
    // instead. It shows only in FileReadError, because the remaining file messages have no %2 and
    // Fill ignores surplus arguments.
    case FileInputStatus::TooLarge:
        problem = Txt::FileTooLarge;
        break;
    case FileInputStatus::ReadError:
        problem = Txt::FileReadError;
        break;
    }
    *error = Fill(Texts(problem),
                  {path, problem == Txt::FileTooLarge ? std::to_string(MachineDataFileLimit)
                                                      : std::string(ErrorText(input.errorNumber))});
    return false;
}

// Joins the parts as "screen, operating point: what". They are inserted unchanged, so the caller
// provides them in the language to be shown.
std::string MachineDataProblem(std::string_view screen, std::string_view operatingPoint,
                               std::string_view what) {
    std::string text(screen);
    text += ", ";
    text += operatingPoint;
    text += ": ";
    text += what;
    return text;
}

// The same words name the title row that StartMachineValueTable puts into a value table.
std::string_view MachineDataTitleName() {
    return Texts(Txt::TitleName);
}

NamedTextTable MachineDataTexts() {
    return {"machine_data", Texts.Rows()};
}
