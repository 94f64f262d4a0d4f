// The machine data: the built-in values and the ones in force, the table of every key with its
// unit and range, and the TOML reader that checks a data file value by value and names the
// line and key of anything it refuses.
#include "session/machine_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <vector>

#include "platform/error_text.h"
#include "platform/file_input.h"
#include "platform/text.h"
#include "session/toml_outline.h"

#include "session/tomlpp.h"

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
    NotWhole,
    TitleNotText,
    TitleTooLong,
    TitleUnshowable,
    TitleControl,
    TitleWriteInstead,
    CharEnDash,
    CharEmDash,
    CharMinus,
    CharDoubleQuote,
    CharSingleQuote,
    CharEllipsis,
    CharEuro,
    TooDeep,
    Utf16,
    NotUtf8,
    DecimalComma,
    SpaceInNumber,
    UnitAfterNumber,
    UnitOtherThanKeys,
    UnitAfterUnitless,
    UnitAfterUnknown,
    TextQuotes,
    ReaderDetail,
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

// The number in a placeholder is the position of an argument in the Fill call that uses the
// pattern, so a reworded pattern must keep to that call's order. UnitAfterNumber, for example,
// gets the label, the value as written, the corrected line, the key and the unit, and names %4 and
// %5 before %3.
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
    {Txt::NotWhole, "[%1] %2 = %3 ist keine ganze Zahl; erlaubt: ganze Zahlen von %4",
     "[%1] %2 = %3 is not a whole number; allowed: whole numbers from %4"},
    {Txt::TitleNotText, "title muss ein Text sein", "title must be a text"},
    {Txt::TitleTooLong, "title ist %1 Zeichen lang; erlaubt sind höchstens %2",
     "title is %1 characters long; at most %2 are allowed"},
    {Txt::TitleUnshowable,
     "title enthält das Zeichen %1 (%2), das der Bildschirm nicht zeigen kann: er zeigt nur die "
     "Zeichen der Codepage 437",
     "title holds the character %1 (%2), which the screen cannot show: it shows only the "
     "characters of code page 437"},
    {Txt::TitleControl,
     "title enthält das Steuerzeichen %1 (%2); ein Titel ist eine Zeile ohne Steuerzeichen",
     "title holds the control character %1 (%2); a title is one line without control "
     "characters"},
    {Txt::TitleWriteInstead, "; statt %1 bitte %2 schreiben", "; write %2 instead"},
    {Txt::CharEnDash, "Gedankenstrich", "en dash"},
    {Txt::CharEmDash, "langer Gedankenstrich", "em dash"},
    {Txt::CharMinus, "Minuszeichen", "minus sign"},
    {Txt::CharDoubleQuote, "typografisches Anführungszeichen", "typographic quotation mark"},
    {Txt::CharSingleQuote, "typografisches einfaches Anführungszeichen",
     "typographic single quotation mark"},
    {Txt::CharEllipsis, "Auslassungspunkte", "ellipsis"},
    {Txt::CharEuro, "Eurozeichen", "euro sign"},
    {Txt::TooDeep,
     "Tabellen, Schlüssel und Listen sind hier mehr als %1 Ebenen tief geschachtelt; "
     "Maschinendaten brauchen höchstens 3 (Tabelle, Schlüssel, Liste)",
     "tables, keys and arrays nest more than %1 levels deep here; machine data needs at most 3 "
     "(table, key, array)"},
    {Txt::Utf16,
     "%1: die Datei ist UTF-16-Text; Maschinendaten werden als UTF-8 gespeichert (im Editor "
     "beim Speichern die Codierung UTF-8 wählen)",
     "%1: the file is UTF-16 text; machine data is saved as UTF-8 (choose the encoding UTF-8 "
     "when saving in the editor)"},
    {Txt::NotUtf8,
     "die Datei ist kein UTF-8-Text (Byte %1); Maschinendaten werden als UTF-8 gespeichert (im "
     "Editor beim Speichern die Codierung UTF-8 wählen)",
     "the file is not UTF-8 text (byte %1); machine data is saved as UTF-8 (choose the encoding "
     "UTF-8 when saving in the editor)"},
    {Txt::DecimalComma,
     "%1 = %2: Dezimalzahlen werden mit Punkt geschrieben, nicht mit Komma; schreibe %3",
     "%1 = %2: decimals are written with a point, not a comma; write %3"},
    {Txt::SpaceInNumber,
     "%1 = %2: zwischen den Ziffern einer Zahl steht kein Leerzeichen und kein Apostroph; "
     "schreibe %3 (Tausender lassen sich mit _ gliedern: %4)",
     "%1 = %2: a number has no blanks or apostrophes between its digits; write %3 (thousands "
     "may be grouped with _: %4)"},
    {Txt::UnitAfterNumber,
     "%1 = %2: Zahlen werden ohne Einheit geschrieben, %4 ist in %5 angegeben; schreibe %3",
     "%1 = %2: numbers are written without a unit, %4 is given in %5; write %3"},
    {Txt::UnitOtherThanKeys,
     "%1 = %2: Zahlen werden ohne Einheit geschrieben, %3 ist in %4 angegeben; den Wert in %4 "
     "ohne Einheit schreiben",
     "%1 = %2: numbers are written without a unit, %3 is given in %4; write the value in %4 "
     "without a unit"},
    {Txt::UnitAfterUnitless,
     "%1 = %2: Zahlen werden ohne Einheit geschrieben, %4 hat keine Einheit; schreibe %3",
     "%1 = %2: numbers are written without a unit, %4 has no unit; write %3"},
    {Txt::UnitAfterUnknown, "%1 = %2: Zahlen werden ohne Einheit geschrieben; schreibe %3",
     "%1 = %2: numbers are written without a unit; write %3"},
    {Txt::TextQuotes,
     "%1 = %2: ein Text wird in geraden Anführungszeichen \"...\" geschrieben; schreibe %3",
     "%1 = %2: a text is written in straight quotation marks \"...\"; write %3"},
    {Txt::ReaderDetail, " (Meldung des TOML-Lesers: %1)", " (the TOML reader's message: %1)"},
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

// Resetting assigns a default-constructed record, so the built-in values are the default values of
// MachineData itself; BuiltInMachineData takes them from the same place.
struct MachineDataState {
    MachineData current;
    void Reset() { current = MachineData{}; }
};
// The one record in force for the whole program. CurrentMachineData hands out a reference to it,
// so a reference kept across SetMachineData or ResetMachineData shows the new values afterwards.
MachineDataState state;

// Turns a pair of member pointers into a plain function. Pointers into the different machine
// records have different types, but each instance of this template has the same signature, which
// lets one constant table address every scalar value.
template <auto Member, auto Field> Real* FieldOf(MachineData& data) {
    return &(data.*Member.*Field);
}

// Gives the address of the first element. ReadValue writes as many numbers from there as the table
// entry's count says, so that count must not exceed the size of Up.
template <auto Member> Real* ArrayOf(MachineData& data) {
    return (data.*Member).Up.data();
}

// Sets the count to 1 and leaves what follows the accessor at its default. The member name is used
// twice, for the record inside MachineData and, through decltype, for the type that owns the
// field.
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
        KV_VALUE(table, "f", "Hz", 1.0, 1000.0, member, f), MachineValueInfo {                     \
        table, "pole_pairs", "", 1.0, 50.0, 1,                                                     \
            &FieldOf<&MachineData::member, &InductionMachineData::polePairs>, true, true           \
    }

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

    KV_VALUE("load_step", "Lf", "", 0.5, 5.0, LoadStep, Lf),
    KV_VALUE("load_step", "Ld", "", 0.3, 3.0, LoadStep, Ld),
    KV_VALUE("load_step", "Lq", "", 0.2, 3.0, LoadStep, Lq),
    KV_VALUE("load_step", "M", "", 0.0, 5.0, LoadStep, M),
    KV_VALUE("load_step", "Rf", "", 0.05, 1.0, LoadStep, Rf),
    KV_VALUE("load_step", "Rs", "", 0.0, 0.2, LoadStep, Rs),
    KV_VALUE("load_step", "Theta", "", 500.0, 50000.0, LoadStep, Theta),
    KV_VALUE("load_step", "omega_s", "", 0.5, 2.0, LoadStep, OmegaS),
    KV_VALUE("load_step", "U", "", 1.0, 10.0, LoadStep, U),
    KV_VALUE("load_step", "uf", "", 0.5, 3.0, LoadStep, uf),
    KV_VALUE("load_step", "Mw_small", "", -100.0, 0.0, LoadStep, MwSmall),
    KV_VALUE("load_step", "Mw_large", "", -100.0, 0.0, LoadStep, MwLarge),
    KV_VALUE("load_step", "T1", "", 1.0, 500.0, LoadStep, T1),
    KV_VALUE("load_step", "T2", "", 0.0, 500.0, LoadStep, T2),
    KV_VALUE("load_step", "A", "", -20.0, 20.0, LoadStep, A),
};

#undef KV_INDUCTION
#undef KV_VALUE

// The text with %1, %2, ... replaced by the arguments.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    // The pattern is walked once and inserted arguments are not scanned again, so a file name that
    // happens to contain %2 appears as it is. A placeholder has a single digit: %10 would be
    // argument 1 followed by a 0.
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '1');
            // A placeholder without an argument disappears from the text. A surplus argument is no
            // error either, which ReadMachineDataFile relies on when it passes two arguments to
            // patterns that name one.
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
    // NaN has to leave before the search below, whose test compares the number read back with the
    // value: NaN equals nothing, not even itself.
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    char buffer[512];
    // Between 1e-6 and 1e15 in size the number is written without an exponent, and digits counts
    // decimals; outside that, digits counts the significant digits of the %g form.
    const bool plain = value == 0.0 || (std::fabs(value) >= 1e-6 && std::fabs(value) < 1e15);
    // Adds a digit until the text reads back as the same double. 0.25 gives "0", then "0.2", then
    // "0.25", where the loop stops; a whole number such as 400 stops at once, without a point.
    for (int digits = plain ? 0 : 1; digits <= (plain ? 21 : 17); ++digits) {
        std::snprintf(buffer, sizeof buffer, plain ? "%.*f" : "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value) {
            break;
        }
    }
    return buffer;
}

// For the stator voltage of an induction table this gives "1 to 100000 V" in English. A quantity
// without a unit gets no trailing blank.
std::string Range(const MachineValueInfo& info) {
    std::string text = Fill(Texts(Txt::Allowed), {Number(info.lowest), Number(info.highest)});
    if (!info.unit.empty()) {
        text += ' ';
        text += info.unit;
    }
    return text;
}

// Writes the numbers in TOML's own array form, such as "[0.5, 1, 1.5]", so that a message shows
// the values as the file could hold them.
std::string ArrayText(const Real* values, std::size_t count) {
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ", ") + Number(values[i]);
    }
    return text + "]";
}

// The code point of one well-formed UTF-8 character.
char32_t CodePoint(std::string_view character) {
    // The character must be non-empty and complete: its size is taken as the sequence length and
    // no byte is checked here. FirstMalformedUtf8 therefore tests the length and the continuation
    // bytes before it calls this function.
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) {
        return lead;
    }
    // Masks off the length marker of the lead byte: 5 bits remain for two bytes, 4 for three, 3
    // for four. For E2 82 AC the lead leaves 2, the next byte makes it 0x82 and the last one
    // 0x20AC, the euro sign.
    char32_t point = lead & (0x7Fu >> character.size());
    for (std::size_t i = 1; i < character.size(); ++i) {
        point = (point << 6) | (static_cast<unsigned char>(character[i]) & 0x3Fu);
    }
    return point;
}

// The offset of the first byte that does not belong to well-formed UTF-8 (shortest forms, no
// surrogates, at most U+10FFFF), or the text's size.
std::size_t FirstMalformedUtf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // C0 and C1 could begin nothing but overlong forms, and F5 upwards would lie beyond
        // U+10FFFF. They get length 0, as does a continuation byte that stands where a character
        // should start.
        const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        // The length test comes before the loop that reads the following bytes, so a sequence cut
        // off by the end of the text is reported at its lead byte and nothing past the end is
        // read.
        if (length == 0 || at + length > text.size()) {
            return at;
        }
        for (std::size_t i = 1; i < length; ++i) {
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
                return at;
            }
        }
        const char32_t point = CodePoint(text.substr(at, length));
        // The smallest code point that needs this many bytes. E0 80 AF has the right shape but
        // decodes to 0x2F, below 0x800, and is refused as an overlong form.
        const char32_t lowest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return at;
        }
        at += length;
    }
    return text.size();
}

// Characters of typesetting that a title may hold and code page 437 lacks, with their names and
// what a keyboard writes instead.
struct TypographicCharacter {
    char32_t point;
    Txt name;
    // For the double quotation marks this is an apostrophe, because a straight double quote would
    // end a TOML text written in double quotes.
    std::string_view instead;
};

constexpr TypographicCharacter Typographic[] = {
    {0x2013, Txt::CharEnDash, "-"},      {0x2014, Txt::CharEmDash, "-"},
    {0x2212, Txt::CharMinus, "-"},       {0x201E, Txt::CharDoubleQuote, "'"},
    {0x201C, Txt::CharDoubleQuote, "'"}, {0x201D, Txt::CharDoubleQuote, "'"},
    {0x201A, Txt::CharSingleQuote, "'"}, {0x2018, Txt::CharSingleQuote, "'"},
    {0x2019, Txt::CharSingleQuote, "'"}, {0x2026, Txt::CharEllipsis, "..."},
    {0x20AC, Txt::CharEuro, "EUR"},
};

const TypographicCharacter* FindTypographic(char32_t point) {
    for (const TypographicCharacter& character : Typographic) {
        if (character.point == point) {
            return &character;
        }
    }
    return nullptr;
}

// Collects the first problem: the file, the line and the message.
struct Reader {
    std::string_view fileName;
    std::string* error;
    std::string_view text = {};
    // Set with the first message. Later calls of Fail then leave the error text as it is.
    bool failed = false;

    bool Fail(std::uint32_t line, const std::string& message) {
        if (!failed) {
            failed = true;
            *error =
                Fill(Texts(Txt::Line), {EscapedText(fileName), std::to_string(line)}) + message;
        }
        return false;
    }
};

// Builds "[phase_shifter], [induction_model], ..." in the order of Values. Comparing with the name
// just listed is enough to avoid repeats because the entries of a table stand together.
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

std::string KnownKeys(std::string_view table) {
    std::string list;
    for (const MachineValueInfo& info : Values) {
        if (info.table == table) {
            list += (list.empty() ? "" : ", ") + std::string(info.key);
        }
    }
    return list;
}

// Both names must match, since keys such as Rs or Xs_sigma occur in several tables with ranges and
// fields of their own. A null result means that the table has no such key.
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

// The text of a node as it stands in the file (toml++ counts columns in code points after a
// byte-order mark; its end is the column after the node). Empty where the region lies
// elsewhere.
std::string_view WrittenText(std::string_view text, const toml::source_region& region) {
    // The byte-order mark is stepped over first because the reader's columns do not count it. The
    // loop then moves to the start of the region's line, one line break at a time, and gives up
    // with an empty text if the file has fewer lines.
    std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (std::uint32_t line = 1; line < region.begin.line; ++line) {
        at = text.find('\n', at);
        if (at == std::string_view::npos) {
            return {};
        }
        ++at;
    }
    // Moves by whole characters, since columns count code points and not bytes. It stops at a line
    // break or the end of the text, and the final minimum keeps a sequence length from pointing
    // past the end.
    const auto pastCodePoints = [&](std::size_t from, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count && from < text.size() && text[from] != '\n'; ++i) {
            from += Utf8SequenceLength(static_cast<unsigned char>(text[from]));
        }
        return std::min(from, text.size());
    };
    const std::size_t begin = pastCodePoints(at, region.begin.column - 1);
    // For the line "Us = 200000" the node covers columns 6 to 12: five characters are skipped and
    // six are taken, "200000". A node that ends on another line gives an empty text, for which
    // ReadNumber has a substitute.
    const std::size_t end =
        region.end.line == region.begin.line && region.end.column > region.begin.column
            ? pastCodePoints(begin, region.end.column - region.begin.column)
            : begin;
    return text.substr(begin, end - begin);
}

// One number of a value: finite and within range. An integer is compared as the whole number
// it is (beyond 2^53 a double could not hold it) and named as written.
bool ReadNumber(Reader& reader, const MachineValueInfo& info, const toml::node& node,
                Real* target) {
    const std::uint32_t line = node.source().begin.line;
    // Texts, booleans, dates, arrays and tables stop here. Integers and floating-point numbers are
    // both accepted for every key, so 230 and 230.0 mean the same.
    if (!node.is_integer() && !node.is_floating_point()) {
        return reader.Fail(line, Fill(Texts(Txt::NotANumber), {info.table, info.key}));
    }
    // This branch needs no test for a whole or finite number, since an integer is both.
    if (const toml::value<std::int64_t>* integer = node.as_integer()) {
        const std::int64_t whole = integer->get();
        // Rounded to a double only for the comparison: the ranges lie well within +-2^53, where
        // every whole number is a double of its own.
        const Real rounded = static_cast<Real>(whole);
        if (rounded < info.lowest || rounded > info.highest) {
            // Shows the number in the form the user typed, so that 1_000_000 or a hexadecimal
            // number can be found again in the file. The decimal form stands in where the text
            // cannot be located.
            std::string written(WrittenText(reader.text, node.source()));
            if (written.empty()) {
                written = std::to_string(whole);
            }
            return reader.Fail(line,
                               Fill(Texts(Txt::OutOfRange),
                                    {info.table, info.key, EscapedText(written), Range(info)}));
        }
        *target = rounded;
        return true;
    }
    // The node is known to be a floating-point number here, so the substitute 0.0 does not come
    // into play.
    const Real value = node.value<double>().value_or(0.0);
    // TOML has inf and nan as numbers. This test must precede the range test: NaN compares false
    // with both limits and would pass it.
    if (!std::isfinite(value)) {
        return reader.Fail(
            line, Fill(Texts(Txt::NotFinite), {info.table, info.key, Number(value), Range(info)}));
    }
    if (value < info.lowest || value > info.highest) {
        return reader.Fail(
            line, Fill(Texts(Txt::OutOfRange), {info.table, info.key, Number(value), Range(info)}));
    }
    // For a key that wants a whole number, such as pole_pairs, 2.0 is accepted and 2.5 refused.
    if (info.whole && value != std::floor(value)) {
        return reader.Fail(
            line, Fill(Texts(Txt::NotWhole), {info.table, info.key, Number(value), Range(info)}));
    }
    *target = value;
    return true;
}

// Numbers are stored as they are read, so a bad third element leaves the first two already
// written. ParseMachineData therefore reads into a record of its own and gives it to the caller
// after everything has passed.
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
    // The count must match exactly: the model reads the whole array, and a shorter one would mix
    // the file's numbers with built-in ones.
    if (array->size() != info.count) {
        return reader.Fail(line, Fill(Texts(Txt::WrongCount), {info.table, info.key, count,
                                                               std::to_string(array->size())}));
    }
    for (std::size_t i = 0; i < info.count; ++i) {
        // Each element is checked as a node with its own position, so in an array spread over
        // several lines the message names the line of the offending number.
        if (!ReadNumber(reader, info, (*array)[i], &target[i])) {
            return false;
        }
    }
    return true;
}

bool ReadTitle(Reader& reader, const toml::node& node, MachineData* data) {
    const std::uint32_t line = node.source().begin.line;
    const std::optional<std::string_view> text = node.value<std::string_view>();
    if (!node.is_string() || !text) {
        return reader.Fail(line, std::string(Texts(Txt::TitleNotText)));
    }
    // Counts characters, not bytes, by leaving out UTF-8 continuation bytes: "Größe" has 7 bytes
    // and counts as 5. The limit is thus the same for titles with and without umlauts.
    std::size_t characters = 0;
    for (const char c : *text) {
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    if (characters > MachineDataTitleLimit) {
        return reader.Fail(
            line, Fill(Texts(Txt::TitleTooLong),
                       {std::to_string(characters), std::to_string(MachineDataTitleLimit)}));
    }
    // Shown on the screen in code page 437 and in one line of a window title: printable
    // characters only, no line breaks, tabs or other controls. The first one that is not is
    // named, with what to write instead where a keyboard has it.
    for (std::size_t at = 0; at < text->size();) {
        const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>((*text)[at]));
        const std::string_view character = text->substr(at, length);
        at += length;
        // Converted one character at a time, since a conversion of the whole title would tell that
        // something cannot be shown but not which character it is.
        const std::optional<std::string> cp437 = Utf8ToCp437(character);
        // A successful conversion is not enough: control characters below 32 pass through
        // Utf8ToCp437 as themselves, and 0x7F has to be caught as well. A tab written as \t in the
        // file ends up here.
        const bool control =
            cp437 && cp437->size() == 1 &&
            (static_cast<unsigned char>((*cp437)[0]) < 0x20 || (*cp437)[0] == '\x7F');
        if (cp437 && !control) {
            continue;
        }
        const char32_t point = CodePoint(character);
        char code[16];
        // At least four hexadecimal digits, as code points are usually written: a tab becomes
        // U+0009, and a character above U+FFFF takes five or six.
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(point));
        if (control) {
            return reader.Fail(line,
                               Fill(Texts(Txt::TitleControl), {EscapedText(character), code}));
        }
        // A typographic character gets its name after the code, for an en dash "U+2013, en dash",
        // and the advice what to type. Any other character is named by its code alone.
        const TypographicCharacter* known = FindTypographic(point);
        std::string shownCode = code;
        if (known != nullptr) {
            shownCode += ", ";
            shownCode += Texts(known->name);
        }
        std::string message =
            Fill(Texts(Txt::TitleUnshowable), {EscapedText(character), shownCode});
        if (known != nullptr) {
            message += Fill(Texts(Txt::TitleWriteInstead), {character, known->instead});
        }
        return reader.Fail(line, message);
    }
    // Stored after the last character has passed, so a refused title never reaches the record.
    data->Title = std::string(*text);
    return true;
}

// The problems found in the text before the TOML reader reads it: UTF-16 or other text that is
// not UTF-8, and nesting deeper than machine data needs. False and the message for the first.
bool CheckText(Reader& reader, std::string_view text, const TomlOutline& outline) {
    // Recognises UTF-16 by its byte-order mark in either order or, without one, by exactly one
    // zero among the first two bytes: "[" is 5B 00 or 00 5B there. It must come before the UTF-8
    // test, which would complain about a single byte and hide the real cause.
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF") ||
        (text.size() >= 2 && (text[0] == '\0') != (text[1] == '\0'))) {
        // Set by hand instead of through Fail, because this message concerns the whole file and
        // has no line.
        reader.failed = true;
        *reader.error = Fill(Texts(Txt::Utf16), {EscapedText(reader.fileName)});
        return false;
    }
    if (const std::size_t bad = FirstMalformedUtf8(text); bad < text.size()) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[bad]));
        // Lines count from 1, so the line is one more than the number of line breaks before the
        // bad byte. The TOML reader has not run yet and cannot supply a position.
        const auto line = static_cast<std::uint32_t>(
            1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(bad), '\n'));
        return reader.Fail(line, Fill(Texts(Txt::NotUtf8), {byte}));
    }
    if (outline.tooDeepLine != 0) {
        return reader.Fail(outline.tooDeepLine,
                           Fill(Texts(Txt::TooDeep), {std::to_string(MachineDataDepthLimit)}));
    }
    return true;
}

// The value's text without a comment and the blanks around it (a text in quotes stays whole).
std::string_view ValueText(std::string_view value) {
    // In a text in straight quotes a # belongs to the text; anywhere else it begins a comment.
    // "230 # per phase" becomes "230" once the loop below has removed the blank.
    if (!value.starts_with('"') && !value.starts_with('\'')) {
        value = value.substr(0, value.find('#'));
    }
    // The carriage return is in the list for files with Windows line ends, where it would
    // otherwise count as part of the value.
    while (!value.empty() &&
           (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) {
        value.remove_suffix(1);
    }
    return value;
}

// Whether text is a whole number as TOML writes it (decimal digits with _ between them, or 0x,
// 0o, 0b digits) that 64 bits cannot hold, which the TOML reader refuses as a syntax error.
bool IsIntegerBeyond64Bits(std::string_view text) {
    const bool negative = text.starts_with('-');
    const bool sign = negative || text.starts_with('+');
    if (sign) {
        text.remove_prefix(1);
    }
    unsigned bitsPerDigit = 0;
    std::string_view digits = "0123456789_";
    // TOML allows no sign before 0x, 0o or 0b, so a signed text is tested as decimal and fails at
    // the letter.
    if (!sign && text.size() > 2 && text[0] == '0' &&
        (text[1] == 'x' || text[1] == 'o' || text[1] == 'b')) {
        bitsPerDigit = text[1] == 'x' ? 4 : text[1] == 'o' ? 3 : 1;
        digits = text[1] == 'x' ? "0123456789abcdefABCDEF_" : text[1] == 'o' ? "01234567_" : "01_";
        text.remove_prefix(2);
    }
    // Refuses everything that is not purely digits and underscores, such as "1.5" or "230 V";
    // those are left to ReadWrittenNumber.
    if (text.empty() || text.find_first_not_of(digits) != std::string_view::npos) {
        return false;
    }
    // Underscores and leading zeros are dropped, so that the number of remaining digits tells the
    // size and 000_123 counts as three digits.
    std::string significant;
    for (const char c : text) {
        if (c != '_' && !(significant.empty() && c == '0')) {
            significant += c;
        }
    }
    if (bitsPerDigit == 0) {
        // Without leading zeros the longer number is the larger, and at equal length comparing as
        // text gives the numeric order. 9223372036854775808 is too large as it stands but fits
        // with a minus sign, hence the two limits.
        const std::string_view largest = negative ? "9223372036854775808" : "9223372036854775807";
        return significant.size() > largest.size() ||
               (significant.size() == largest.size() && significant > largest);
    }
    // All digits were zeros. This has to be settled before the first digit is read.
    if (significant.empty()) {
        return false;
    }
    const char first = significant[0];
    const unsigned lead = first <= '9' ? static_cast<unsigned>(first - '0')
                                       : static_cast<unsigned>((first | 0x20) - 'a' + 10);
    // Counts the bits the first digit really needs: 7 needs three, 8 needs four. The digits after
    // it count in full.
    unsigned leadBits = 0;
    while ((lead >> leadBits) != 0) {
        ++leadBits;
    }
    // TOML integers are signed, so 63 bits are available. 0x7FFFFFFFFFFFFFFF needs 15·4 + 3 = 63
    // and fits; 0x8000000000000000 needs 15·4 + 4 = 64 and does not.
    return (significant.size() - 1) * bitsPerDigit + leadBits > 63;
}

// A number as a person may write it where TOML takes none: with a decimal comma, with blanks or
// apostrophes between groups of digits, followed by a unit.
struct WrittenNumber {
    std::string plain;     // the number as TOML writes it
    std::string grouped;   // the same with _ where blanks or apostrophes stood between digits
    bool comma = false;    // a decimal comma
    bool spaced = false;   // blanks or apostrophes between digits
    std::string_view rest; // what follows the number and its blanks
};

// Reads sign, whole part, decimals, exponent and remainder in that order and repairs on the way.
// "1 500,5 V" gives plain "1500.5", grouped "1_500.5", comma and spaced both true, and rest "V".
// Nothing is returned when the text does not begin with a decimal number. The rest is a view into
// the text, which must outlive the result.
std::optional<WrittenNumber> ReadWrittenNumber(std::string_view text) {
    // Includes the bounds check, so the look-ahead calls below may ask for a position past the
    // end.
    const auto digit = [&](std::size_t i) {
        return i < text.size() && text[i] >= '0' && text[i] <= '9';
    };
    // The separators of digit groups: blank, no-break space, narrow no-break space, thin space,
    // apostrophe, typographic apostrophe.
    constexpr std::string_view Separators[] = {" ", "\xC2\xA0",    "\xE2\x80\xAF", "\xE2\x80\x89",
                                               "'", "\xE2\x80\x99"};
    WrittenNumber number;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        number.plain += text[i];
        number.grouped += text[i++];
    }
    // A number in another base is no decimal with a unit after its 0.
    if (!digit(i) || (text.substr(i).starts_with('0') && i + 1 < text.size() &&
                      (text[i + 1] == 'x' || text[i + 1] == 'o' || text[i + 1] == 'b'))) {
        return std::nullopt;
    }
    while (i < text.size()) {
        // An underscore counts when a digit follows, as TOML demands; it stays in both forms.
        if (digit(i) || (text[i] == '_' && digit(i + 1))) {
            number.plain += text[i];
            number.grouped += text[i++];
            continue;
        }
        bool separated = false;
        for (const std::string_view separator : Separators) {
            // A separator counts when a digit follows it directly. The blank in "230 V" therefore
            // ends the number, while the one in "1 500" joins two groups. Some separators take two
            // or three bytes, so the position moves by their size.
            if (text.substr(i).starts_with(separator) && digit(i + separator.size())) {
                i += separator.size();
                separated = true;
                break;
            }
        }
        if (!separated) {
            break;
        }
        number.spaced = true;
        number.grouped += '_';
    }
    std::string tail; // the decimals and the exponent
    // Point and comma are both written as a point; the flag remembers which one stood there. A
    // digit must follow, so the comma in "5, 6" is left for the rest.
    if (i < text.size() && (text[i] == '.' || text[i] == ',') && digit(i + 1)) {
        number.comma = text[i] == ',';
        tail += '.';
        ++i;
        while (digit(i) || (i < text.size() && text[i] == '_' && digit(i + 1))) {
            tail += text[i++];
        }
    }
    // An e begins an exponent when a digit, or a sign and a digit, follows. In "5eV" it does not,
    // and "eV" remains as the unit.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E') &&
        (digit(i + 1) ||
         (i + 2 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-') && digit(i + 2)))) {
        tail += text[i++];
        while (digit(i) || (i < text.size() && (text[i] == '+' || text[i] == '-'))) {
            tail += text[i++];
        }
    }
    number.plain += tail;
    number.grouped += tail;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    number.rest = text.substr(i);
    return number;
}

// Whether written names the unit of the machine data (Ω, V, A, A/cm, Hz) as a person may write
// it: the symbol itself or its name, in capitals or not.
bool IsSpellingOf(std::string_view unit, std::string_view written) {
    struct Spellings {
        std::string_view unit;
        std::initializer_list<std::string_view> written;
    };
    // The spellings are in lower case because the input is lowered before the comparison. The
    // bytes E2 84 A6 are the ohm sign U+2126, a different character from the Greek capital omega
    // of the table although both look alike.
    static const Spellings spellings[] = {
        {"Ω", {"ω", "\xE2\x84\xA6", "ohm", "ohms"}},
        {"V", {"v", "volt", "volts"}},
        {"A", {"a", "amp", "amps", "ampere", "amperes"}},
        {"A/cm", {"a/cm"}},
        {"Hz", {"hz", "hertz"}},
    };
    if (written == unit) {
        return true;
    }
    std::string lower;
    // Lowers ASCII letters alone and leaves the bytes of other characters untouched, which is why
    // the omega forms have entries of their own. "kV" becomes "kv", matches nothing and counts as
    // another unit.
    for (const char c : written) {
        lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    for (const Spellings& entry : spellings) {
        if (entry.unit != unit) {
            continue;
        }
        for (const std::string_view spelling : entry.written) {
            if (lower == spelling) {
                return true;
            }
        }
    }
    return false;
}

// The words for a syntax error in the value of the pair on the TOML reader's error line, for
// the mistakes a person makes (a decimal comma, blanks in a number, a unit, a number too large
// for TOML, a text in typographic quotes); nothing for any other error.
std::optional<std::string> ExplainSyntaxError(const TomlOutline& outline, std::uint32_t line) {
    const TomlPair* pair = nullptr;
    // The TOML reader tells the line of the error but not the key, so the pair is looked up by
    // line; the first one on that line is taken.
    for (const TomlPair& candidate : outline.pairs) {
        if (candidate.line == line) {
            pair = &candidate;
            break;
        }
    }
    if (pair == nullptr || pair->path.empty()) {
        return std::nullopt;
    }
    const std::vector<std::string_view>& path = pair->path;
    const std::string key = EscapedText(path.back());
    std::string label = key;
    // Names the place as the other messages do, "[phase_shifter] Xsh"; outer names of a deeper
    // path are joined with points. A key at the top level stands alone.
    if (path.size() > 1) {
        std::string table;
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            table += i == 0 ? "" : ".";
            table += path[i];
        }
        // Appended piece by piece: GCC 12 at -O3 warns wrongly about "literal" + std::string.
        label = "[";
        label += EscapedText(table);
        label += "] ";
        label += key;
    }
    const std::string_view value = ValueText(pair->value);
    const std::string shown = EscapedText(value);
    if (path.size() == 1 && path[0] == "title") {
        // A text in typographic quotes, or in none.
        std::string_view inner = value;
        // Each kind of quotation mark is removed once at either end, and the two ends need not
        // match: „Motor“ loses the low mark in the first pass and the high one in the second. A
        // title without any quotation marks passes unchanged and gets the same advice.
        for (const std::string_view quote :
             {"\xE2\x80\x9E", "\xE2\x80\x9C", "\xE2\x80\x9D", "\xC2\xBB", "\xC2\xAB",
              "\xE2\x80\x9A", "\xE2\x80\x98", "\xE2\x80\x99"}) {
            if (inner.starts_with(quote)) {
                inner.remove_prefix(quote.size());
            }
            if (inner.ends_with(quote)) {
                inner.remove_suffix(quote.size());
            }
        }
        // No advice where it would not help: nothing is left between the marks, the value already
        // opens with a straight quote so that the error is another one, or a quote or backslash
        // inside could not stand as it is in the proposed text.
        if (inner.empty() || value.starts_with('"') || value.starts_with('\'') ||
            inner.find_first_of("\"\\") != std::string_view::npos) {
            return std::nullopt;
        }
        std::string instead = "title = \"";
        instead += EscapedText(inner);
        instead += '"';
        return Fill(Texts(Txt::TextQuotes), {label, shown, instead});
    }
    // Exactly two names are a table and its key. Any other path, and a key not in Values, leaves
    // info null; a mistake in the number can still be explained, but without its unit.
    const MachineValueInfo* info = path.size() == 2 ? FindValue(path[0], path[1]) : nullptr;
    // Has to come before ReadWrittenNumber, to which twenty digits are a well-written number with
    // nothing after it; the user would then get just the TOML reader's message.
    if (info != nullptr && info->count == 1 && IsIntegerBeyond64Bits(value)) {
        // Beyond 64 bits: outside every range.
        return Fill(Texts(Txt::OutOfRange), {info->table, info->key, shown, Range(*info)});
    }
    const std::optional<WrittenNumber> number = ReadWrittenNumber(value);
    if (!number) {
        return std::nullopt;
    }
    const std::string instead = key + " = " + number->plain;
    // A number may hold several mistakes and one message is given, with separators between the
    // digits first. The corrected line covers the comma too: "1 500,5" is told as a matter of
    // blanks and answered with 1500.5.
    if (number->spaced) {
        return Fill(Texts(Txt::SpaceInNumber), {label, shown, instead, number->grouped});
    }
    if (number->comma) {
        return Fill(Texts(Txt::DecimalComma), {label, shown, instead});
    }
    // With nothing after the number the error lies elsewhere. A remainder that begins with a
    // digit, comma or point is no unit either: "1.2.3" leaves ".3".
    if (number->rest.empty() || (number->rest[0] >= '0' && number->rest[0] <= '9') ||
        number->rest[0] == ',' || number->rest[0] == '.') {
        return std::nullopt;
    }
    if (info == nullptr) {
        return Fill(Texts(Txt::UnitAfterUnknown), {label, shown, instead});
    }
    if (info->unit.empty()) {
        return Fill(Texts(Txt::UnitAfterUnitless), {label, shown, instead, key});
    }
    if (!IsSpellingOf(info->unit, ValueText(number->rest))) {
        // Another unit (kV for V): the number itself would have to change.
        return Fill(Texts(Txt::UnitOtherThanKeys), {label, shown, key, info->unit});
    }
    // The unit is the expected one, so dropping it keeps the value: "Us = 230 V" in an induction
    // table is answered with "Us = 230".
    return Fill(Texts(Txt::UnitAfterNumber), {label, shown, instead, key, info->unit});
}

// The combinations a model cannot take, on the values read.
bool CheckCombinations(Reader& reader, const toml::table& root, const MachineData& data) {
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
    // The record holds built-in values wherever the file is silent, so setting one of the two
    // reactances is checked against the built-in other. The line named is that of Xq if the file
    // has it, else that of Xd.
    if (pole.Xq > pole.Xd) {
        const std::uint32_t line = root.at_path("salient_pole.Xq") ? lineOf("salient_pole", "Xq")
                                                                   : lineOf("salient_pole", "Xd");
        return reader.Fail(line, Fill(Texts(Txt::XqAboveXd), {Number(pole.Xq), Number(pole.Xd)}));
    }
    for (std::size_t i = 1; i < pole.Up.size(); ++i) {
        // Equal neighbours are refused as well: the order must rise strictly.
        if (pole.Up[i] <= pole.Up[i - 1]) {
            return reader.Fail(
                lineOf("salient_pole", "Up"),
                Fill(Texts(Txt::UpNotRising), {ArrayText(pole.Up.data(), pole.Up.size())}));
        }
    }
    const LoadStepData& step = data.LoadStep;
    // Keeps Lf·Ld - M² above 0. With Lf = 2 and Ld = 1.5 the product is 3, so M = 1.7 (2.89) is
    // accepted and M = 1.8 (3.24) refused.
    if (step.M * step.M >= step.Lf * step.Ld) {
        return reader.Fail(
            lineOf("load_step", "M"),
            Fill(Texts(Txt::MutualTooLarge), {Number(step.M), Number(step.Lf), Number(step.Ld)}));
    }
    // Load torques are 0 or negative here, so the larger load is the smaller number: -20 for
    // Mw_large goes with -5 for Mw_small. Equal values are refused.
    if (!(step.MwLarge < step.MwSmall)) {
        return reader.Fail(
            lineOf("load_step", "Mw_large"),
            Fill(Texts(Txt::LoadTorqueOrder), {Number(step.MwLarge), Number(step.MwSmall)}));
    }
    if (step.T1 > step.T2) {
        return reader.Fail(lineOf("load_step", "T1"), Fill(Texts(Txt::RampAfterOscillation),
                                                           {Number(step.T1), Number(step.T2)}));
    }
    return true;
}

} // namespace

std::string MachineDataNumberText(Real value) {
    // A negative zero as a decimal: the whole number -0 reads as +0.
    return value == 0.0 && std::signbit(value) ? "-0.0" : Number(value);
}

// The names are stored as "table.key", for example "salient_pole.Up". They are compared piece by
// piece without building a string; the length test comes first, so that the point is read within
// the name and no longer name can match.
bool MachineDataSetsKey(const MachineData& data, std::string_view table, std::string_view key) {
    for (const std::string& name : data.Source.keys) {
        if (name.size() == table.size() + 1 + key.size() && name.starts_with(table) &&
            name[table.size()] == '.' && name.ends_with(key)) {
            return true;
        }
    }
    return false;
}

// Built on the first call and kept until the program ends, so the reference stays valid and does
// not change when other data is put in force.
const MachineData& BuiltInMachineData() {
    static const MachineData builtIn;
    return builtIn;
}

const MachineData& CurrentMachineData() {
    return state.current;
}

// Takes a copy and checks nothing: ranges and combinations are tested in ParseMachineData.
void SetMachineData(const MachineData& data) {
    state.current = data;
}

void ResetMachineData() {
    state.Reset();
}

// A view of the constant table, valid for the whole run. Callers may rely on its order, with the
// entries of one table together.
std::span<const MachineValueInfo> MachineValues() {
    return Values;
}

// Checks the raw text, parses it, reads every key and then tests the combinations, stopping at the
// first problem. On failure the error is set and the caller's data is untouched; it is replaced as
// a whole at the very end.
bool ParseMachineData(std::string_view text, std::string_view fileName, MachineData* data,
                      std::string* error) {
    Reader reader{fileName, error, text};
    const TomlOutline outline = OutlineToml(text, MachineDataDepthLimit, false);
    if (!CheckText(reader, text, outline)) {
        return false;
    }
    toml::parse_result parsed = toml::parse(text, fileName);
    // The result is tested instead of an exception being caught. That is the interface of toml++
    // with exceptions turned off, where a parse result holds either the table or the error.
    if (!parsed) {
        const toml::parse_error& problem = parsed.error();
        const std::uint32_t line = problem.source().begin.line;
        const std::string detail = EscapedText(problem.description());
        // A second outline, since the first one served the depth check; from this one
        // ExplainSyntaxError takes the pairs. It is made on a syntax error, so a good file does
        // without it.
        const TomlOutline pairs = OutlineToml(text, MachineDataDepthLimit, true);
        if (const std::optional<std::string> told = ExplainSyntaxError(pairs, line)) {
            // The plain explanation comes first and the TOML reader's own words follow in
            // brackets, in case the guess at the mistake does not fit.
            return reader.Fail(line, *told + Fill(Texts(Txt::ReaderDetail), {detail}));
        }
        return reader.Fail(line, Fill(Texts(Txt::NotToml), {detail}));
    }
    const toml::table& root = parsed.table();
    // An empty file, or one with nothing but comments, is valid TOML. It is refused all the same,
    // without a line number, as there is no line to point to.
    if (root.empty()) {
        *error = Fill(Texts(Txt::Empty), {EscapedText(fileName)});
        return false;
    }
    // Begins with the built-in values, so a key the file leaves out keeps its built-in value.
    MachineData result;
    result.Source.origin = MachineDataOrigin::File;
    // toml++ keeps the entries of a table sorted by key. With several mistakes in a file the one
    // reported is therefore the first by name, not necessarily the first by line.
    for (const auto& [key, node] : root) {
        const std::uint32_t line = key.source().begin.line;
        if (key.str() == "title") {
            if (!ReadTitle(reader, node, &result)) {
                return false;
            }
            continue;
        }
        // Two messages for an unknown name: a plain value such as "Us = 230" above the first table
        // is called an unknown key, a bracketed name an unknown table.
        if (!TableKnown(key.str()) && !node.is_table()) {
            return reader.Fail(
                line, Fill(Texts(Txt::UnknownTopKey), {EscapedText(key.str()), KnownTables()}));
        }
        if (!TableKnown(key.str())) {
            return reader.Fail(
                line, Fill(Texts(Txt::UnknownTable), {EscapedText(key.str()), KnownTables()}));
        }
        const toml::table* table = node.as_table();
        // The name is known but holds something else, as in "phase_shifter = 3".
        if (table == nullptr) {
            return reader.Fail(line, Fill(Texts(Txt::NotATable), {EscapedText(key.str())}));
        }
        // Noted even if the table is empty; the single keys are recorded separately below.
        result.TablesSet.names.emplace_back(key.str());
        for (const auto& [name, value] : *table) {
            const MachineValueInfo* info = FindValue(key.str(), name.str());
            if (info == nullptr) {
                return reader.Fail(name.source().begin.line,
                                   Fill(Texts(Txt::UnknownKey), {key.str(), EscapedText(name.str()),
                                                                 KnownKeys(key.str())}));
            }
            if (!ReadValue(reader, *info, value, &result)) {
                return false;
            }
            // The form MachineDataSetsKey searches for. A key is recorded even if its value equals
            // the built-in one; AddMachineDataRows makes that comparison itself.
            result.Source.keys.push_back(std::string(key.str()) + "." + std::string(name.str()));
        }
    }
    // Runs after all tables have been read, because the two values of a combination may stand in
    // any order in the file.
    if (!CheckCombinations(reader, root, result)) {
        return false;
    }
    *data = std::move(result);
    return true;
}

bool ReadMachineDataFile(const std::string& path, MachineData* data, std::string* error) {
    const FileInput input = ReadSmallFile(path, MachineDataFileLimit);
    Txt problem = Txt::FileReadError;
    switch (input.status) {
    case FileInputStatus::Read:
        // The path doubles as the file name, so messages about the content begin with it as those
        // about the file do.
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
    // Everything that exists but is no ordinary file shares one message.
    case FileInputStatus::Fifo:
    case FileInputStatus::Device:
    case FileInputStatus::Socket:
    case FileInputStatus::OtherKind:
        problem = Txt::FileNotRegular;
        break;
    // The one pattern here whose second argument is the size limit. The others are given the
    // system's error text, which shows in FileReadError and is dropped by patterns without a %2.
    case FileInputStatus::TooLarge:
        problem = Txt::FileTooLarge;
        break;
    case FileInputStatus::ReadError:
        problem = Txt::FileReadError;
        break;
    }
    *error =
        Fill(Texts(problem), {EscapedText(path), problem == Txt::FileTooLarge
                                                     ? std::to_string(MachineDataFileLimit)
                                                     : std::string(ErrorText(input.errorNumber))});
    return false;
}

std::string MachineDataProblem(std::string_view screen, std::string_view operatingPoint,
                               std::string_view what) {
    std::string text(screen);
    text += ", ";
    text += operatingPoint;
    text += ": ";
    text += what;
    return text;
}

std::string_view MachineDataTitleName() {
    return Texts(Txt::TitleName);
}

NamedTextTable MachineDataTexts() {
    return {"machine_data", Texts.Rows()};
}
