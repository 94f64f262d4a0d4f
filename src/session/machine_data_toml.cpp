// Machine data printed as a data file: the comments of every table and key in both languages,
// the values in the shortest digits that read back the same, and what the data leaves unset
// commented out.
#include "session/machine_data_toml.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace {

// Each value picks one row of Texts, whose rows stand in the same order as these members. The
// members fall into groups by how they are printed: heads and title comments go out as they are,
// table descriptions pass through Commented, and key meanings and notes are pieces that KeyComment
// joins into one line.
enum class Txt {
    // HeadBuiltIn or HeadInForce opens the printout, depending on where the data came from.
    // HeadUse follows either of them, so it must read well after both.
    HeadBuiltIn,
    HeadInForce,
    HeadUse,
    // One of these three stands above the title line: TitleText when the data has a title,
    // TitleNoneBuiltIn for built-in data without one, and TitleNone for other data without one.
    TitleText,
    TitleNoneBuiltIn,
    TitleNone,
    // The pattern of a key's range. KeyComment fills in "%1" and "%2", so both languages must keep
    // both marks.
    Allowed,
    // From here to LoadStep: the table descriptions, reached through TableTexts.
    PhaseShifter,
    InductionModel,
    InductionReal,
    DoublyFed,
    SalientPole,
    SynchronousDiagram,
    InductionLoading,
    LoadStep,
    // From here on: key meanings, with the notes among them. A meaning may serve several tables:
    // StatorLeakage is used by phase_shifter, by the induction tables and by synchronous_diagram,
    // so a change of its wording shows in all of them.
    MainReactance,
    StatorLeakage,
    FieldCurrentNoLoad,
    LoadingNoLoad,
    StatorPhaseVoltage,
    StatorResistance,
    RotorResistance,
    RotorLeakage,
    MagnetisingReactance,
    IronLossResistance,
    SupplyFrequency,
    PolePairs,
    // A note, printed straight after the range and unit inside the parentheses. It therefore
    // brings its own separator, here a comma and a blank.
    PolePairsNote,
    MagnetisingCurrent,
    DirectReactance,
    QuadratureReactance,
    AtMostXd,
    NetworkVoltage,
    ExcitationVoltages,
    Each,
    InnerTorque,
    LargestFieldCurrent,
    FieldInductance,
    DirectInductance,
    QuadratureInductance,
    MutualInductance,
    MutualNote,
    FieldResistance,
    Inertia,
    SynchronousSpeed,
    GridVoltage,
    FieldVoltage,
    SmallLoad,
    LargeLoad,
    BelowSmall,
    RampTime,
    AtMostT2,
    OscillationStart,
    OscillationAmplitude,
    // Has no row in Texts. As KeyText::note it means that the key has no note, so it must be
    // tested for before a lookup.
    Count
};

// German stands first in each row, English second. The heads and title comments carry their own "#
// " and final line break, because they are appended unchanged. The table descriptions carry
// neither, since Commented adds both, and giving them a "# " here would print it twice. Key
// meanings must stay on one line, because they follow a "key = value" on the same line and a line
// break would put the rest outside the comment.
constexpr TextTable<Txt> Texts = {
    {Txt::HeadBuiltIn, "# Kelvanor-Maschinendaten: genau die im Programm eingebauten Werte.\n",
     "# Kelvanor machine data: exactly the values built into the program.\n"},
    {Txt::HeadInForce,
     "# Kelvanor-Maschinendaten: die Daten, mit denen das Programm lief (--print-data).\n"
     "# Eine auskommentierte Tabelle oder ein auskommentierter Wert (# [tabelle], # name = wert)\n"
     "# ist nicht gesetzt: dort gilt der eingebaute Wert.\n",
     "# Kelvanor machine data: the data the program ran on (--print-data).\n"
     "# A table or value commented out (# [table], # key = value) is not set: it keeps its\n"
     "# built-in value.\n"},
    {Txt::HeadUse,
     "#\n"
     "# Die Datei kopieren, ändern, was eine Übung braucht, löschen, was sie nicht braucht, und\n"
     "#     kelvanor --data meine-maschinen.toml\n"
     "#     kelvanor-headless --data meine-maschinen.toml TASTEN\n"
     "# starten oder sie auf der Seite laden (\"Maschinendaten laden\").\n"
     "# kelvanor --print-data gibt diese Vorlage aus, mit --data DATEI die Daten der Datei.\n"
     "# Ein weggelassener Wert oder eine weggelassene Tabelle behält den eingebauten Wert. Jeder\n"
     "# Wert muss eine endliche Zahl im daneben angegebenen Bereich sein (beide Enden erlaubt);\n"
     "# eine Datei mit einer unbekannten Tabelle oder einem unbekannten Schlüssel, einem falschen\n"
     "# Typ, einem Wert außerhalb seines Bereichs oder einer Kombination, die ein Modell nicht\n"
     "# rechnen kann, wird als Ganzes abgelehnt, mit einer Meldung, die die Datei, die Zeile und\n"
     "# den Schlüssel nennt.\n"
     "#\n",
     "#\n"
     "# Copy this file, change what an exercise needs, delete what it does not, and start\n"
     "#     kelvanor --data my-machines.toml\n"
     "#     kelvanor-headless --data my-machines.toml KEYS\n"
     "# or load it on the page (\"Maschinendaten laden\" / \"Load machine data\").\n"
     "# kelvanor --print-data prints this template, with --data FILE the data of the file.\n"
     "# A value or table left out keeps its built-in value. Every value must be a finite number\n"
     "# within the range given beside it (both ends allowed); a file with an unknown table or "
     "key,\n"
     "# a wrong type, a value out of range or a combination a model cannot take is refused as a\n"
     "# whole, with a message naming the file, the line and the key.\n"
     "#\n"},
    {Txt::TitleText,
     "# Ein Name für die Daten, gezeigt im Titel des Fensters, auf der Seite und in der Tabelle\n"
     "# \"werte\" jedes Maschinenbilds (und im Untertitel der Asynchronmaschine über dem\n"
     "# Datensatz), dessen Tabelle die Datei nennt (höchstens 60 Zeichen).\n",
     "# A name for the data, shown in the window's title, on the page, and in the table \"werte\" "
     "of\n"
     "# every machine screen (and the induction machine's subtitle over the data set) whose table "
     "the\n"
     "# file names (at most 60 characters).\n"},
    {Txt::TitleNoneBuiltIn,
     "# Ein Name für die Daten, gezeigt im Titel des Fensters, auf der Seite und in der Tabelle\n"
     "# \"werte\" jedes Maschinenbilds (und im Untertitel der Asynchronmaschine über dem\n"
     "# Datensatz), dessen Tabelle die Datei nennt (höchstens 60 Zeichen). Diese Datei setzt\n"
     "# keinen, sodass das Programm mit ihr genau das zeigt, was es ohne Datei zeigt.\n",
     "# A name for the data, shown in the window's title, on the page, and in the table \"werte\" "
     "of\n"
     "# every machine screen (and the induction machine's subtitle over the data set) whose table "
     "the\n"
     "# file names (at most 60 characters). This file sets none, so that with it the program "
     "shows\n"
     "# exactly what it shows without a file.\n"},
    {Txt::TitleNone,
     "# Ein Name für die Daten, gezeigt im Titel des Fensters, auf der Seite und in der Tabelle\n"
     "# \"werte\" jedes Maschinenbilds (und im Untertitel der Asynchronmaschine über dem\n"
     "# Datensatz), dessen Tabelle die Datei nennt (höchstens 60 Zeichen). Diese Datei setzt\n"
     "# keinen.\n",
     "# A name for the data, shown in the window's title, on the page, and in the table \"werte\" "
     "of\n"
     "# every machine screen (and the induction machine's subtitle over the data set) whose table "
     "the\n"
     "# file names (at most 60 characters). This file sets none.\n"},
    {Txt::Allowed, "%1 bis %2", "%1 to %2"},
    {Txt::PhaseShifter, "Synchronmaschine als Phasenschieber (Menü 4, 1, 1), je Strang.",
     "Synchronous machine as a synchronous condenser (menu 4, 1, 1), per phase."},
    {Txt::InductionModel,
     "Asynchronmaschine, Zeigerdiagramm, Modelldaten (Menü 3, 1, 1; der Datensatz beim Start).\n"
     "Das T-Ersatzschaltbild je Strang, alles auf den Ständer bezogen.",
     "Induction machine, phasor diagram, model data (menu 3, 1, 1; the start data set).\n"
     "The T-shaped equivalent circuit per phase, all referred to the stator."},
    {Txt::InductionReal, "Asynchronmaschine, Zeigerdiagramm, reale Daten (Menü 3, 1, 1, Taste R).",
     "Induction machine, phasor diagram, real data (menu 3, 1, 1, key R)."},
    {Txt::DoublyFed,
     "Doppelt gespeiste Asynchronmaschine (Menü 3, 2, 1): eine normierte Maschine mit\n"
     "Ständerspannung 1 und Läuferwiderstand und -reaktanz 1 im Stillstand.",
     "Doubly-fed induction machine (menu 3, 2, 1): a normalised machine with stator voltage 1 and\n"
     "rotor resistance and reactance 1 at standstill."},
    {Txt::SalientPole,
     "Schenkelpolsynchronmaschine am starren Netz (Menü 4, 2, 1), bezogen; der Sonderfall\n"
     "Xd = Xq (Menü 4, 2, 2) nimmt Xd für beide Reaktanzen.",
     "Salient-pole synchronous machine on a fixed network (menu 4, 2, 1), per unit; the special\n"
     "case Xd = Xq (menu 4, 2, 2) takes Xd for both reactances."},
    {Txt::SynchronousDiagram, "Synchronmaschine, Zeigerdiagramm des Modells 2.0 (Menü 4, 1, 2).",
     "Synchronous machine, phasor diagram of the 2.0 model (menu 4, 1, 2)."},
    {Txt::InductionLoading,
     "Asynchronmaschine, Strombelagsdiagramm des Modells 2.0 (Menü 3, 1, 2).",
     "Induction machine, current-loading diagram of the 2.0 model (menu 3, 1, 2)."},
    {Txt::LoadStep,
     "Lastsprung einer Synchronmaschine ohne Dämpferwicklung am starren Netz (Menü 4, 1, 3), in\n"
     "Maschineneinheiten (Zeiten in Einheiten von 1/omega_s).",
     "Load step of a synchronous machine without damper winding on a rigid grid (menu 4, 1, 3), "
     "in\n"
     "machine units (times in units of 1/omega_s)."},
    {Txt::MainReactance, "Hauptreaktanz", "main reactance"},
    {Txt::StatorLeakage, "Ständerstreureaktanz Xsσ", "stator leakage reactance Xsσ"},
    {Txt::FieldCurrentNoLoad, "Erregerstrom im Leerlauf, auf den Ständer bezogen, I'f0",
     "field current at no load, referred to the stator I'f0"},
    {Txt::LoadingNoLoad, "Strombelag im Leerlauf Aµ", "current loading at no load Aµ"},
    {Txt::StatorPhaseVoltage, "Strangspannung des Ständers", "stator phase voltage"},
    {Txt::StatorResistance, "Ständerwiderstand", "stator resistance"},
    {Txt::RotorResistance, "Läuferwiderstand R'r", "rotor resistance R'r"},
    {Txt::RotorLeakage, "Läuferstreureaktanz X'rσ", "rotor leakage reactance X'rσ"},
    {Txt::MagnetisingReactance, "Hauptreaktanz", "magnetising reactance"},
    {Txt::IronLossResistance, "Eisenverlustwiderstand", "iron-loss resistance"},
    {Txt::SupplyFrequency, "Netzfrequenz", "supply frequency"},
    {Txt::PolePairs, "Polpaarzahl p, für Moment, Drehzahl und Leistung",
     "pole pairs p, for torque, speed and power"},
    {Txt::PolePairsNote, ", ganzzahlig", ", whole"},
    {Txt::MagnetisingCurrent, "Magnetisierungsstrom, bezogen", "magnetising current, per unit"},
    {Txt::DirectReactance, "Längsreaktanz", "direct-axis reactance"},
    {Txt::QuadratureReactance, "Querreaktanz", "quadrature-axis reactance"},
    {Txt::AtMostXd, "; höchstens Xd", "; at most Xd"},
    {Txt::NetworkVoltage, "Netzspannung", "network voltage"},
    {Txt::ExcitationVoltages, "Polradspannungen der Tasten 5, 6, 8, 9, aufsteigend",
     "excitation voltages of the keys 5, 6, 8, 9, rising"},
    {Txt::Each, " je Wert", " each"},
    {Txt::InnerTorque, "inneres Moment bei einem Polradwinkel von 90 Grad",
     "inner torque at a load angle of 90 degrees"},
    {Txt::LargestFieldCurrent, "größter Erregerstrom, auf den Ständer bezogen",
     "largest excitation current, referred to the stator"},
    {Txt::FieldInductance, "Selbstinduktivität der Erregerwicklung", "field self-inductance"},
    {Txt::DirectInductance, "Induktivität der d-Achse", "d-axis inductance"},
    {Txt::QuadratureInductance, "Induktivität der q-Achse", "q-axis inductance"},
    {Txt::MutualInductance, "Gegeninduktivität von Erreger- und Ständerwicklung",
     "field-stator mutual inductance"},
    {Txt::MutualNote, "; M² unter Lf·Ld", "; M² below Lf·Ld"},
    {Txt::FieldResistance, "Widerstand der Erregerwicklung", "field resistance"},
    {Txt::Inertia, "Trägheitsmoment", "moment of inertia"},
    {Txt::SynchronousSpeed, "synchrone Winkelgeschwindigkeit", "synchronous angular speed"},
    {Txt::GridVoltage, "Netzspannung", "grid voltage"},
    {Txt::FieldVoltage, "Erregerspannung", "field voltage"},
    {Txt::SmallLoad, "Endwert des Lastmoments beim kleineren Lastsprung",
     "final load torque of the smaller load step"},
    {Txt::LargeLoad, "Endwert des Lastmoments beim größeren Lastsprung",
     "final load torque of the larger load step"},
    {Txt::BelowSmall, "; unter Mw_small", "; below Mw_small"},
    {Txt::RampTime, "Anstiegszeit des Lastmoments", "ramp time of the load torque"},
    {Txt::AtMostT2, "; höchstens T2", "; at most T2"},
    {Txt::OscillationStart, "Beginn der überlagerten Schwingung",
     "start of the superposed oscillation"},
    {Txt::OscillationAmplitude, "Amplitude der überlagerten Schwingung",
     "amplitude of the superposed oscillation"},
};

// Ties a table's name in the data file to the text printed above its header.
struct TableText {
    // The full name, compared exactly. The shared name "induction" that KeyTexts uses does not
    // work here, so each induction table has its own row.
    std::string_view table;
    Txt description;
};

// A table without a row here is still printed, just with no description above its header.
constexpr TableText TableTexts[] = {
    {"phase_shifter", Txt::PhaseShifter},         {"induction_model", Txt::InductionModel},
    {"induction_real", Txt::InductionReal},       {"doubly_fed", Txt::DoublyFed},
    {"salient_pole", Txt::SalientPole},           {"synchronous_diagram", Txt::SynchronousDiagram},
    {"induction_loading", Txt::InductionLoading}, {"load_step", Txt::LoadStep},
};

// A key's description: its meaning, and what its range adds (Txt::Count: nothing). The three
// induction tables share theirs (table "induction").
struct KeyText {
    // The table's full name, except that tables beginning with "induction_" are looked up as
    // "induction". A row under a full name such as "induction_real" would never be found.
    std::string_view table;
    // Unique only together with the table: "Us" is the stator phase voltage in the induction
    // tables but the network voltage in salient_pole.
    std::string_view key;
    Txt meaning;
    // Describes a condition beyond the plain range, such as Xq being at most Xd. It is only
    // printed; this table does not enforce it.
    Txt note = Txt::Count;
};

// Holds wording only. The range and unit beside each key come from its MachineValueInfo, so
// changing a limit needs no change here unless a note speaks of it.
constexpr KeyText KeyTexts[] = {
    {"phase_shifter", "Xsh", Txt::MainReactance},
    {"phase_shifter", "Xs_sigma", Txt::StatorLeakage},
    {"phase_shifter", "If0", Txt::FieldCurrentNoLoad},
    {"phase_shifter", "Amu", Txt::LoadingNoLoad},
    {"induction", "Us", Txt::StatorPhaseVoltage},
    {"induction", "Rs", Txt::StatorResistance},
    {"induction", "Xs_sigma", Txt::StatorLeakage},
    {"induction", "Rr", Txt::RotorResistance},
    {"induction", "Xr_sigma", Txt::RotorLeakage},
    {"induction", "Xh", Txt::MagnetisingReactance},
    {"induction", "RFe", Txt::IronLossResistance},
    {"induction", "f", Txt::SupplyFrequency},
    {"induction", "pole_pairs", Txt::PolePairs, Txt::PolePairsNote},
    {"doubly_fed", "Imu", Txt::MagnetisingCurrent},
    {"salient_pole", "Xd", Txt::DirectReactance},
    {"salient_pole", "Xq", Txt::QuadratureReactance, Txt::AtMostXd},
    {"salient_pole", "Us", Txt::NetworkVoltage},
    {"salient_pole", "Up", Txt::ExcitationVoltages, Txt::Each},
    {"synchronous_diagram", "Us", Txt::NetworkVoltage},
    {"synchronous_diagram", "Rs", Txt::StatorResistance},
    {"synchronous_diagram", "Xh", Txt::MainReactance},
    {"synchronous_diagram", "Xs_sigma", Txt::StatorLeakage},
    {"synchronous_diagram", "MiMax", Txt::InnerTorque},
    {"synchronous_diagram", "IfMax", Txt::LargestFieldCurrent},
    {"load_step", "Lf", Txt::FieldInductance},
    {"load_step", "Ld", Txt::DirectInductance},
    {"load_step", "Lq", Txt::QuadratureInductance},
    {"load_step", "M", Txt::MutualInductance, Txt::MutualNote},
    {"load_step", "Rf", Txt::FieldResistance},
    {"load_step", "Rs", Txt::StatorResistance},
    {"load_step", "Theta", Txt::Inertia},
    {"load_step", "omega_s", Txt::SynchronousSpeed},
    {"load_step", "U", Txt::GridVoltage},
    {"load_step", "uf", Txt::FieldVoltage},
    {"load_step", "Mw_small", Txt::SmallLoad},
    {"load_step", "Mw_large", Txt::LargeLoad, Txt::BelowSmall},
    {"load_step", "T1", Txt::RampTime, Txt::AtMostT2},
    {"load_step", "T2", Txt::OscillationStart},
    {"load_step", "A", Txt::OscillationAmplitude},
};

// The title that the line commented out shows as an example, in either language (a lecturer's
// title is in the language of the course).
constexpr std::string_view TitleExample = "Laborversuch 3: doppelter Läuferwiderstand";

// The value an optional key not given shows in its commented-out line, as an example.
constexpr Real ExampleOptionalValue = 2.0;

// The column of the comments of a table: the longest "key = value" set and three blanks, at
// least this far in; a line commented out that reaches further gets two blanks.
constexpr std::size_t CommentColumn = 17;

// Turns the table's name into its group first, then takes the first row that matches both names:
// ("induction_loading", "Rr") finds the row ("induction", "Rr"). The pointer leads into the
// constant KeyTexts and stays valid; it is null for a key without a row, which the caller must
// test.
const KeyText* FindKeyText(std::string_view table, std::string_view key) {
    // The underscore belongs to the test, so only names that continue after "induction_" are
    // grouped.
    const std::string_view group = table.starts_with("induction_") ? "induction" : table;
    for (const KeyText& text : KeyTexts) {
        if (text.table == group && text.key == key) {
            return &text;
        }
    }
    return nullptr;
}

std::string_view TableDescription(std::string_view table) {
    for (const TableText& text : TableTexts) {
        if (text.table == table) {
            return Texts(text.description);
        }
    }
    // The empty text makes Commented return nothing, so an unknown table prints no stray comment
    // line.
    return {};
}

// Every line of the text with "# " before it.
std::string Commented(std::string_view text) {
    std::string out;
    std::size_t from = 0;
    // Comparing with the size, not with npos, keeps a final line break from adding an empty
    // comment line: "a\nb" and "a\nb\n" both give "# a\n# b\n". Empty text gives empty text.
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) {
            // The last line may lack a line break. It is then taken up to the end of the text, and
            // the next start lies one past the size, which ends the loop.
            end = text.size();
        }
        out += "# ";
        out += text.substr(from, end - from);
        out += '\n';
        from = end + 1;
    }
    return out;
}

// A title as a TOML basic string: the reader's titles hold no control characters, so only the
// quote and the backslash need an escape.
std::string QuotedTitle(std::string_view title) {
    std::string out = "\"";
    for (const char c : title) {
        // Works byte by byte, which is right for UTF-8 too: neither character's byte occurs inside
        // a multi-byte character. The title A "b" becomes "A \"b\"".
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + '"';
}

// Formats what stands right of the equals sign. The values pointer must lead to info.count numbers
// in a row; a count of 1 prints a bare number, any other count a bracketed TOML array.
std::string ValueText(const MachineValueInfo& info, const Real* values) {
    if (info.count == 1) {
        // A value that is not given has no number worth showing, so the example takes its place.
        // This is harmless only while the caller comments the line out; on a line in force it
        // would set the example value when the file is read back.
        return MachineDataNumberText(MachineValueNotGiven(info, values[0]) ? ExampleOptionalValue
                                                                           : values[0]);
    }
    std::string text = "[";
    for (std::size_t i = 0; i < info.count; ++i) {
        // The separator goes before every element but the first, so four values print as "[a, b,
        // c, d]".
        text += i == 0 ? "" : ", ";
        text += MachineDataNumberText(values[i]);
    }
    return text + "]";
}

// Builds "# meaning (low to high unit note)". For Xq in English the parentheses close with "; at
// most Xd" after the unit. A key without a row in KeyTexts gets only the range and unit, so a new
// key still prints its limits.
std::string KeyComment(const MachineValueInfo& info) {
    const KeyText* text = FindKeyText(info.table, info.key);
    std::string comment = "# ";
    if (text != nullptr) {
        comment += Texts(text->meaning);
        comment += ' ';
    }
    comment += '(';
    // A copy of the pattern, because the marks are replaced in place and the table's text is
    // constant.
    std::string range(Texts(Txt::Allowed));
    const std::size_t first = range.find("%1");
    range.replace(first, 2, MachineDataNumberText(info.lowest));
    // The second mark is searched for only after the first was replaced, since the number put in
    // for "%1" is rarely two characters long and shifts what follows. A pattern lacking a mark
    // would make replace throw std::out_of_range.
    range.replace(range.find("%2"), 2, MachineDataNumberText(info.highest));
    comment += range;
    // A value without a unit gets no blank either, so the note or the closing parenthesis follows
    // the number directly.
    if (!info.unit.empty()) {
        comment += ' ';
        comment += info.unit;
    }
    // The null test must come first: a key without a row has no note to look at.
    if (text != nullptr && text->note != Txt::Count) {
        comment += Texts(text->note);
    }
    return comment + ')';
}

// The number of characters of UTF-8 text (its code points).
std::size_t Characters(std::string_view text) {
    // Bytes of the form 10xxxxxx continue a character and are left out. "für" is four bytes but
    // counts as three: of the two bytes of "ü", C3 is counted and BC is not.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace

// Writes head, title and then table after table. Each table is gone through twice: first to build
// its "key = value" texts and find how wide they are, then to print them with their comments lined
// up. Keys that are not set are printed as well, behind "# ", so the reader of the printout sees
// every key that could be set.
std::string MachineDataToml(const MachineData& data) {
    // Decided by the data's origin, not by comparing values. A file that sets exactly the built-in
    // numbers is still printed as data in force, with what it leaves out commented out.
    const bool builtIn = data.Source.origin == MachineDataOrigin::BuiltIn;
    std::string out(Texts(builtIn ? Txt::HeadBuiltIn : Txt::HeadInForce));
    out += Texts(Txt::HeadUse);
    // The title has to come before the first table header: in TOML a key after "[table]" belongs
    // to that table, so a title printed later would become one of its keys.
    if (!data.Title.empty()) {
        out += Texts(Txt::TitleText);
        out += "title = " + QuotedTitle(data.Title) + '\n';
    } else {
        out += Texts(builtIn ? Txt::TitleNoneBuiltIn : Txt::TitleNone);
        out += "# title = " + QuotedTitle(TitleExample) + '\n';
    }
    MachineData copy = data; // the fields are reached through a non-const accessor
    // A flat list with one entry per key. The table's name in each entry is all that shows where
    // one table ends and the next begins.
    const auto values = MachineValues();
    // Has no step of its own: first jumps to end at the bottom of the body. The inner search
    // passes at least the entry at first, so every round moves on.
    for (std::size_t first = 0; first < values.size();) {
        const std::string_view table = values[first].table;
        std::size_t end = first;
        // Relies on a table's keys standing next to each other in MachineValues(). If they were
        // split, the table's header would be printed twice, which TOML does not allow.
        while (end < values.size() && values[end].table == table) {
            ++end;
        }
        // The lines of the table's keys before their comments, to find the comments' column.
        std::vector<std::string> leads;
        // Starts anew for each table, so a long line in one table does not push out the comments
        // of the others.
        std::size_t column = CommentColumn;
        for (std::size_t i = first; i < end; ++i) {
            const MachineValueInfo& info = values[i];
            // Points into copy, which lives until the function returns.
            const Real* field = info.field(copy);
            // Built-in data counts every key as set except an optional one that is not given,
            // judged by its first number. Other data is asked whether it set the key, so a key set
            // to its built-in value stays in force in the printout.
            const bool set = builtIn ? !MachineValueNotGiven(info, field[0])
                                     : MachineDataSetsKey(data, table, info.key);
            std::string lead = set ? "" : "# ";
            lead += info.key;
            lead += " = ";
            lead += ValueText(info, field);
            // Only lines in force widen the column. A set line of 14 characters needs 14 + 3 = 17
            // and leaves the start value as it is; one of 20 moves the column to 23. A long
            // commented-out line does not move it.
            if (set) {
                column = std::max(column, Characters(lead) + 3);
            }
            // Stored in the order of the keys, so the text for values[i] is found at i - first
            // below.
            leads.push_back(std::move(lead));
        }
        out += '\n';
        out += Commented(TableDescription(table));
        // The condition is the whole "builtIn or table set", as || binds tighter than the question
        // mark. The header is asked for separately from the keys, so a table named without any key
        // prints a live header over commented lines. A live key under a commented header would be
        // read as part of the table before it, so a set key must go with a set table.
        out += builtIn || MachineDataSetsTable(data, table) ? "[" : "# [";
        out += table;
        out += "]\n";
        for (std::size_t i = first; i < end; ++i) {
            const std::string& lead = leads[i - first];
            out += lead;
            // With the column at 17, a text of 10 characters gets 7 blanks, and a commented-out
            // one of 30 gets max(17, 32) - 30 = 2. The maximum is at least the length plus 2, so
            // the unsigned subtraction cannot wrap around.
            out.append(std::max(column, Characters(lead) + 2) - Characters(lead), ' ');
            out += KeyComment(values[i]);
            out += '\n';
        }
        first = end;
    }
    return out;
}

// Hands out the rows of Texts as they are stored, so the "%1" and "%2" marks are still unfilled
// and the notes stand without the meanings they follow.
NamedTextTable MachineDataTomlTexts() {
    return {"machine_data_toml", Texts.Rows()};
}
