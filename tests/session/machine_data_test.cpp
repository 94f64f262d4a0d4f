// The machine data reader: the template file holds exactly the built-in values and documents
// every key with its range; a file sets only what it names; every malformed or inconsistent
// file is refused with its exact message, and nothing of it is used.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "platform/language.h"
#include "session/machine_data.h"
#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;

// The shortest plain decimal form of a number, as the documentation writes ranges.
std::string FixedNumber(Real value) {
    // The fixed format is what keeps a range end such as 10000000 from coming out as 1e+07, which
    // the documentation does not write. to_chars adds no terminating zero, so the string is cut at
    // the end pointer it returns. The values passed here are range ends, which take few digits;
    // fixed notation of a very large double would need more than 64 characters.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, end.ptr);
}

// Built from the source directory the build defines, so the tests read the template of the source
// tree and not a file found in the working directory.
const fs::path TemplatePath = fs::path(KV_SOURCE_DIR) / "data" / "machines.toml";

// Parses text as "m.toml"; the message on failure, "" on success.
std::string Refusal(const std::string& text, MachineData* data = nullptr) {
    // Takes the data when the caller wants only the message. With a pointer given, the caller's
    // own data is the target, and whatever it held before the call is what a refusal has to leave
    // in place. An empty result means success, so comparing with "" also checks that the text was
    // taken, and a refusal without a message would look the same as success.
    MachineData scratch;
    std::string error;
    MachineData* target = data != nullptr ? data : &scratch;
    return ParseMachineData(text, "m.toml", target, &error) ? std::string() : error;
}

// Sets the language for one scope. The destructor goes back to the default language, which the
// tests without a guard expect to be German, and not to the language that was set before, so
// guards do not nest: after an inner one ends, the outer one's language is gone too. A guard needs
// a name, since an unnamed temporary would reset the language at the end of its own statement.
struct LanguageGuard {
    explicit LanguageGuard(Language language) { SetLanguage(language); }
    ~LanguageGuard() { ResetLanguage(); }
};

TEST(MachineData, TemplateHoldsExactlyTheBuiltInValues) {
    MachineData data;
    // A title the template has to replace: a successful read leaves nothing of the data that was
    // there before, so the title must be empty afterwards although the template gives none.
    data.Title = "not touched";
    std::string error;
    // ReadWholeFile and ParseMachineData are used directly, not the file reader, so this test
    // depends on the text alone. It stops here on a refusal, because the comparison below would
    // then only repeat the failure without the reader's message.
    ASSERT_TRUE(ParseMachineData(ReadWholeFile(TemplatePath), "machines.toml", &data, &error))
        << error;
    EXPECT_TRUE(data == BuiltInMachineData());
    EXPECT_EQ(data.Title, "");
}

// Every key stands in the template under its table, with its range in the comment, so that
// the file a lecturer copies documents what it may hold; an optional key stands commented out,
// as the built-in data does not give it.
TEST(MachineData, TemplateNamesEveryKeyWithItsRange) {
    std::istringstream lines(ReadWholeFile(TemplatePath));
    std::string line;
    std::string table;
    // Filled from the template and emptied again key by key in the loop over MachineValues, so the
    // comparison works both ways: a key missing from the template stops the test at the lookup,
    // and a line for a key the reader does not know is left over at the end.
    std::map<std::string, std::string> found; // "table.key" -> its line
    std::set<std::string> commented;
    while (std::getline(lines, line)) {
        if (line.starts_with("[")) {
            // The length leaves out the opening bracket: in [load_step] the closing bracket is at
            // index 10, and 10 - 1 = 9 characters from index 1 give load_step.
            table = line.substr(1, line.find(']') - 1);
        } else if (!line.empty() && line[0] != '#') {
            // The key ends at the first blank, so the template has to write key, blank, equals
            // sign. A live line before the first table would be stored under an empty table name
            // and reported as left over, so a title can stand in the template only as a comment.
            found[table + "." + line.substr(0, line.find(' '))] = line;
        } else if (!table.empty() && line.starts_with("# ") &&
                   line.find(" = ") != std::string::npos &&
                   line.find("  # ") != std::string::npos) {
            // A comment counts as a key commented out only inside a table and with both an equals
            // sign between blanks and a second comment after two blanks; other comment lines are
            // passed over as prose. The name starts after the first two characters: in a line
            // beginning "# pole_pairs = " the next blank is at index 12, and 12 - 2 = 10
            // characters are taken.
            const std::string name = table + "." + line.substr(2, line.find(' ', 2) - 2);
            found[name] = line;
            commented.insert(name);
        }
    }
    const auto number = FixedNumber;
    std::size_t values = 0;
    for (const MachineValueInfo& info : MachineValues()) {
        ++values;
        const std::string name = std::string(info.table) + "." + std::string(info.key);
        SCOPED_TRACE(name);
        // Has to stop the test before the lookups below, as the map's brackets would add an empty
        // line under a missing name.
        ASSERT_TRUE(found.contains(name));
        // Left open at the end because a unit may follow the upper value before the bracket
        // closes. For Xh of the induction model, with the range 0.01 to 100000, the text looked
        // for is "(0.01 to 100000".
        const std::string range = "(" + number(info.lowest) + " to " + number(info.highest);
        EXPECT_NE(found[name].find(range), std::string::npos) << found[name];
        // Checked in both directions: an optional key must be commented out, and a key that is not
        // optional must not be, or the template would no longer set every built-in value.
        EXPECT_EQ(commented.contains(name), info.optional);
        found.erase(name);
    }
    // The name of the first leftover is read only when the check fails, since the streamed part of
    // the macro is not evaluated on success; on an empty map begin() must not be dereferenced.
    EXPECT_TRUE(found.empty()) << found.begin()->first;
    // Keeps the test from passing on a list of values that has shrunk: the loop checks nothing
    // about a key that is gone from both the list and the template.
    EXPECT_GT(values, 40u);
}

// The README's tables of the keys say the same: each key under its table, with its built-in
// value and its range.
TEST(MachineData, ReadmeNamesEveryKeyWithItsRange) {
    const std::string readme = ReadWholeFile(fs::path(KV_SOURCE_DIR) / "README.md");
    // The marker is searched without its closing part, so further words may follow in the same
    // comment. Both markers must be found before the cut, because substr with npos as its start
    // would throw.
    const std::size_t begin = readme.find("<!-- machine data keys");
    const std::size_t end = readme.find("<!-- end of machine data keys -->");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    std::istringstream lines(readme.substr(begin, end - begin));
    std::string line;
    std::string table;
    std::map<std::string, std::string> rows;
    while (std::getline(lines, line)) {
        if (line.starts_with("`[")) {
            // A table's name stands on a line of its own in backquotes and brackets, so two
            // characters are skipped. The rows after it belong to that table until the next such
            // line; the marker line and a table's header match neither branch.
            table = line.substr(2, line.find(']') - 2);
        } else if (line.starts_with("| `")) {
            // The key starts at index 3, after the bar, the blank and the backquote, and runs to
            // the next backquote: for a row starting with Rr that is index 5, and 5 - 3 = 2
            // characters.
            rows[table + "." + line.substr(3, line.find('`', 3) - 3)] = line;
        }
    }
    for (const MachineValueInfo& info : MachineValues()) {
        const std::string name = std::string(info.table) + "." + std::string(info.key);
        SCOPED_TRACE(name);
        ASSERT_TRUE(rows.contains(name));
        char range[128];
        // The bar in front ties the lower value to the start of its cell: "| 1 to 50" is not found
        // in a cell that reads "0.1 to 50". The end stays open for a unit, as in the template.
        std::snprintf(range, sizeof range, "| %s to %s", FixedNumber(info.lowest).c_str(),
                      FixedNumber(info.highest).c_str());
        EXPECT_NE(rows[name].find(range), std::string::npos) << rows[name];
        rows.erase(name);
    }
    // Rows that no key claimed, for instance of a key that was renamed in the reader but not here
    // in the documentation.
    EXPECT_TRUE(rows.empty()) << rows.begin()->first;
}

TEST(MachineData, AFileSetsOnlyWhatItNames) {
    MachineData data;
    // One text with each form a value takes: a title, a single number, an array and comments after
    // values. The keys lie in three tables, so every other table and every other key of these
    // three must keep its built-in value.
    ASSERT_EQ(Refusal("title = \"Übung 3\" # a comment\n"
                      "[induction_model]\nRr = 2   # twice\n"
                      "[salient_pole]\nUp = [0, 0.25, 1, 2]\n"
                      "[load_step]\nTheta = 2500\n",
                      &data),
              "");
    MachineData expected = BuiltInMachineData();
    expected.Title = "Übung 3";
    expected.InductionModel.Rr = 2.0;
    expected.SalientPole.Up = {0.0, 0.25, 1.0, 2.0};
    expected.LoadStep.Theta = 2500.0;
    // The expected data has no record of the tables and keys a text set, while the data read has
    // one. The same comparison holds for the template, which sets nearly every key, so it looks at
    // the values and not at that record; this is why the record is checked separately below.
    EXPECT_TRUE(data == expected);
    // The text's tables and keys are recorded (in the reader's order), its origin is a file.
    std::vector<std::string> tables = data.TablesSet.names;
    // Copies, sorted before they are compared, so that the test does not fix the order in which
    // the reader records them.
    std::vector<std::string> keys = data.Source.keys;
    std::sort(tables.begin(), tables.end());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(tables, (std::vector<std::string>{"induction_model", "load_step", "salient_pole"}));
    EXPECT_EQ(keys, (std::vector<std::string>{"induction_model.Rr", "load_step.Theta",
                                              "salient_pole.Up"}));
    EXPECT_EQ(data.Source.origin, MachineDataOrigin::File);
    // Table and key have to match together: Xd is in a table the text names but is not set itself,
    // and Rr is set in induction_model but not in induction_real.
    EXPECT_TRUE(MachineDataSetsKey(data, "salient_pole", "Up"));
    EXPECT_FALSE(MachineDataSetsKey(data, "salient_pole", "Xd"));
    EXPECT_FALSE(MachineDataSetsKey(data, "induction_real", "Rr"));
    // A table may appear empty, and integers stand for reals.
    ASSERT_EQ(Refusal("[doubly_fed]\n[phase_shifter]\nIf0 = 3000\n", &data), "");
    EXPECT_EQ(data.PhaseShifter.If0, 3000.0);
    EXPECT_EQ(data.Title, "");
    EXPECT_EQ(data.Source.keys, std::vector<std::string>{"phase_shifter.If0"});
}

// The pole pairs are optional: left out they are 0 (not given); given, a whole number from 1 to
// 50, written as an integer or as a decimal without a fraction.
TEST(MachineData, PolePairsAreAnOptionalWholeNumber) {
    // 0 lies outside the allowed range of 1 to 50, so it can stand for "not given" without being
    // mistaken for a value from a file. The cases below show that a file cannot write it:
    // pole_pairs = 0 is refused like any other number out of range.
    EXPECT_EQ(BuiltInMachineData().InductionModel.polePairs, 0.0);
    EXPECT_EQ(BuiltInMachineData().InductionReal.polePairs, 0.0);
    EXPECT_EQ(BuiltInMachineData().InductionLoading.polePairs, 0.0);
    MachineData data;
    // Covers both ends of the range, 1 and 50, and both spellings: 50.0 is a decimal in TOML but
    // has no fraction, so it is taken as the whole number.
    ASSERT_EQ(Refusal("[induction_model]\npole_pairs = 2\n[induction_real]\npole_pairs = 50.0\n"
                      "[induction_loading]\npole_pairs = 1\n",
                      &data),
              "");
    EXPECT_EQ(data.InductionModel.polePairs, 2.0);
    EXPECT_EQ(data.InductionReal.polePairs, 50.0);
    EXPECT_EQ(data.InductionLoading.polePairs, 1.0);
    // Each text with its message in both languages. 1.0000000000000002 is the next double above 1,
    // so the test for a whole number has to be exact, with no tolerance, and the message has to
    // show all the digits; rounded to fewer it would call 1 not a whole number. The quoted 2 is a
    // text and is not converted.
    const struct {
        const char* text;
        const char* german;
        const char* english;
    } cases[] = {
        {"[induction_model]\npole_pairs = 2.5\n",
         "m.toml, Zeile 2: [induction_model] pole_pairs = 2.5 ist keine ganze Zahl; erlaubt: ganze "
         "Zahlen von 1 bis 50",
         "m.toml, line 2: [induction_model] pole_pairs = 2.5 is not a whole number; allowed: whole "
         "numbers from 1 to 50"},
        {"[induction_real]\npole_pairs = 0\n",
         "m.toml, Zeile 2: [induction_real] pole_pairs = 0 liegt außerhalb des erlaubten Bereichs "
         "1 bis 50",
         "m.toml, line 2: [induction_real] pole_pairs = 0 is outside the allowed range 1 to 50"},
        {"[induction_loading]\npole_pairs = 51\n",
         "m.toml, Zeile 2: [induction_loading] pole_pairs = 51 liegt außerhalb des erlaubten "
         "Bereichs 1 bis 50",
         "m.toml, line 2: [induction_loading] pole_pairs = 51 is outside the allowed range 1 to "
         "50"},
        {"[induction_model]\npole_pairs = 1.0000000000000002\n",
         "m.toml, Zeile 2: [induction_model] pole_pairs = 1.0000000000000002 ist keine ganze "
         "Zahl; erlaubt: ganze Zahlen von 1 bis 50",
         "m.toml, line 2: [induction_model] pole_pairs = 1.0000000000000002 is not a whole "
         "number; allowed: whole numbers from 1 to 50"},
        {"[induction_model]\npole_pairs = \"2\"\n",
         "m.toml, Zeile 2: [induction_model] pole_pairs muss eine Zahl sein",
         "m.toml, line 2: [induction_model] pole_pairs must be a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts from the built-in data so that a refusal that had already stored its value, such
        // as 51, would show in the comparison after it.
        MachineData refused = BuiltInMachineData();
        EXPECT_EQ(Refusal(c.text, &refused), c.german);
        EXPECT_TRUE(refused == BuiltInMachineData());
        // Lives to the end of the loop's body, so the next case begins in German again. The German
        // call has to come before this line.
        const LanguageGuard inEnglish(Language::English);
        EXPECT_EQ(Refusal(c.text, &refused), c.english);
    }
}

TEST(MachineData, MalformedFilesGiveTheirMessage) {
    // Line numbers count from 1, blank lines included, and name the line of the offending key: for
    // a duplicate key the second one. Rules that join two values use the built-in one where the
    // text gives only the other, so Xd = 0.5 alone fails against the built-in Xq = 0.82. For M =
    // 1.2 the square is 1.44, and Lf·Ld = 1.2 · 1.1 = 1.32, which is less. A file that sets
    // nothing has no line to name.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"[induction_model\nRs = 1\n",
         "m.toml, Zeile 1: kein gültiges TOML: Error while parsing table header: expected ']', "
         "saw '\\n'"},
        // Letters outside a text, where a key ends.
        {"[induction_model]\nXsσ = 0.6\n", "m.toml, Zeile 2: kein gültiges TOML: Error while "
                                           "parsing key-value pair: expected '=', saw 'σ'"},
        // Outside text stands in one line, its control characters as escapes.
        {"[\"a\\nb\"]\n", "m.toml, Zeile 1: unbekannte Tabelle [a\\nb]; erlaubt sind "
                          "[phase_shifter], [induction_model], [induction_real], [doubly_fed], "
                          "[salient_pole], [synchronous_diagram], [induction_loading], "
                          "[load_step]"},
        {"[load_step]\nLd = t\n\n", "m.toml, Zeile 2: kein gültiges TOML: Error while parsing "
                                    "boolean: expected 'true', saw 't\\n'"},
        {"[load_step]\nLd = 1\nLd = 2\n",
         "m.toml, Zeile 3: kein gültiges TOML: Error while parsing key-value pair: cannot redefine "
         "existing integer 'Ld'"},
        {"[induction]\nRs = 1\n",
         "m.toml, Zeile 1: unbekannte Tabelle [induction]; erlaubt sind [phase_shifter], "
         "[induction_model], [induction_real], [doubly_fed], [salient_pole], "
         "[synchronous_diagram], [induction_loading], [load_step]"},
        {"Rs = 1\n",
         "m.toml, Zeile 1: unbekannter Schlüssel Rs; erlaubt sind title und die Tabellen "
         "[phase_shifter], [induction_model], [induction_real], [doubly_fed], [salient_pole], "
         "[synchronous_diagram], [induction_loading], [load_step]"},
        {"phase_shifter = 3\n", "m.toml, Zeile 1: phase_shifter muss eine Tabelle sein "
                                "([phase_shifter])"},
        {"[doubly_fed]\n\nImu = 0.3\nB1 = 0.2\n",
         "m.toml, Zeile 4: [doubly_fed] kennt keinen Schlüssel B1; erlaubt sind Imu"},
        {"[induction_real]\nRs = \"0.1\"\n", "m.toml, Zeile 2: [induction_real] Rs muss eine Zahl "
                                             "sein"},
        {"[induction_real]\nRs = true\n", "m.toml, Zeile 2: [induction_real] Rs muss eine Zahl "
                                          "sein"},
        {"[induction_real]\nRs = [1]\n", "m.toml, Zeile 2: [induction_real] Rs muss eine Zahl "
                                         "sein"},
        {"[load_step]\nLd = nan\n", "m.toml, Zeile 2: [load_step] Ld = nan ist keine endliche "
                                    "Zahl; erlaubt: 0.3 bis 3"},
        {"[load_step]\nU = -inf\n", "m.toml, Zeile 2: [load_step] U = -inf ist keine endliche "
                                    "Zahl; erlaubt: 1 bis 10"},
        {"[induction_model]\nXh = 0\n",
         "m.toml, Zeile 2: [induction_model] Xh = 0 liegt außerhalb des erlaubten Bereichs 0.01 "
         "bis 100000 Ω"},
        {"[induction_model]\nf = 1000.5\n",
         "m.toml, Zeile 2: [induction_model] f = 1000.5 liegt außerhalb des erlaubten Bereichs 1 "
         "bis 1000 Hz"},
        {"[induction_loading]\nRr = 1e-300\n",
         "m.toml, Zeile 2: [induction_loading] Rr = 1e-300 liegt außerhalb des erlaubten Bereichs "
         "0.001 bis 1000 Ω"},
        {"[salient_pole]\nUp = 1\n", "m.toml, Zeile 2: [salient_pole] Up muss eine Liste von 4 "
                                     "Zahlen sein"},
        {"[salient_pole]\nUp = [0, 1, 2]\n",
         "m.toml, Zeile 2: [salient_pole] Up muss genau 4 Zahlen haben, nicht 3"},
        {"[salient_pole]\nUp = [0, 1, 2, 6]\n",
         "m.toml, Zeile 2: [salient_pole] Up = 6 liegt außerhalb des erlaubten Bereichs 0 bis 5"},
        {"[salient_pole]\nUp = [0, 1, 1, 2]\n",
         "m.toml, Zeile 2: [salient_pole] Up = [0, 1, 1, 2] muss aufsteigend geordnet sein"},
        {"[salient_pole]\nXd = 1\nXq = 1.2\n",
         "m.toml, Zeile 3: [salient_pole] Xq = 1.2 ist größer als Xd = 1; erlaubt ist Xq <= Xd"},
        {"[salient_pole]\nXd = 0.5\n",
         "m.toml, Zeile 2: [salient_pole] Xq = 0.82 ist größer als Xd = 0.5; erlaubt ist Xq <= Xd"},
        {"[load_step]\nM = 1.2\n",
         "m.toml, Zeile 2: [load_step] M = 1.2 ist zu groß für Lf = 1.2 und Ld = 1.1; erlaubt ist "
         "M² < Lf·Ld"},
        {"[load_step]\nMw_large = -20\n",
         "m.toml, Zeile 2: [load_step] Mw_large = -20 muss ein größeres Lastmoment sein als "
         "Mw_small = -30 (erlaubt ist Mw_large < Mw_small, beide negativ)"},
        {"[load_step]\nT1 = 300\n",
         "m.toml, Zeile 2: [load_step] T1 = 300 muss vor T2 = 200 liegen; erlaubt ist T1 <= T2"},
        {"title = 3\n", "m.toml, Zeile 1: title muss ein Text sein"},
        {"title = \"Zeile\\nzwei\"\n",
         "m.toml, Zeile 1: title enthält das Steuerzeichen \\n (U+000A); ein Titel ist eine Zeile "
         "ohne Steuerzeichen"},
        {"title = \"5 €\"\n",
         "m.toml, Zeile 1: title enthält das Zeichen € (U+20AC, Eurozeichen), das der Bildschirm "
         "nicht zeigen kann: er zeigt nur die Zeichen der Codepage 437; statt € bitte EUR "
         "schreiben"},
        {"title = \"1234567890123456789012345678901234567890123456789012345678901\"\n",
         "m.toml, Zeile 1: title ist 61 Zeichen lang; erlaubt sind höchstens 60"},
        {"", "m.toml: die Datei setzt keinen Wert"},
        {"# only a comment\n\n", "m.toml: die Datei setzt keinen Wert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MachineData data = BuiltInMachineData();
        // A mark the reader must not clear or replace. The built-in data has no title, so with an
        // empty one here a reader that reset the title before refusing would go unnoticed.
        data.Title = "before";
        EXPECT_EQ(Refusal(c.text, &data), c.message);
        // Nothing of a refused file is used.
        EXPECT_EQ(data.Title, "before");
        // The mark is taken out again so that the data can be compared with the built-in data,
        // value by value, in one step.
        data.Title.clear();
        EXPECT_TRUE(data == BuiltInMachineData());
    }
}

TEST(MachineData, MessagesAreInTheUsersLanguage) {
    // Holds for the whole test, so every message below is English. One message of each kind is
    // enough here: a range, a rule joining two values, an unknown key, and a file without values,
    // which names no line.
    const LanguageGuard english(Language::English);
    EXPECT_EQ(Refusal("[induction_model]\nXh = -1\n"),
              "m.toml, line 2: [induction_model] Xh = -1 is outside the allowed range 0.01 to "
              "100000 Ω");
    // Only Xq is given; the 1.54 in the message is the built-in Xd, so the rule is checked on the
    // complete data and not just on what the text holds.
    EXPECT_EQ(
        Refusal("[salient_pole]\nXq = 2\n"),
        "m.toml, line 2: [salient_pole] Xq = 2 is larger than Xd = 1.54; allowed is Xq <= Xd");
    EXPECT_EQ(Refusal("[doubly_fed]\nB1 = 0\n"),
              "m.toml, line 2: [doubly_fed] has no key B1; allowed are Imu");
    EXPECT_EQ(Refusal(""), "m.toml: the file sets no value");
}

// A whole number is compared with the range as the number it is, also beyond 2^53 where a
// double cannot hold it (and beyond 64 bits, where TOML cannot), and named as written.
TEST(MachineData, IntegersBeyondADoubleAreOutOfRangeAsWritten) {
    // 9007199254740993 is 2^53 + 1 and becomes ...992 as a double, so a message made from the
    // converted value would name a number the user never wrote. The messages therefore repeat the
    // spelling of the text, with its 0x or 0b prefix and its underscores. One case hides the key
    // behind a byte-order mark, quotes and blanks around the dot, and the number must still be
    // found. The duplicate key checks that only a number too large gets the range message, not
    // every error of the TOML reader.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"[load_step]\nM = 10000000000000000\n",
         "m.toml, Zeile 2: [load_step] M = 10000000000000000 liegt außerhalb des erlaubten "
         "Bereichs 0 bis 5"},
        {"[phase_shifter]\nXsh = 9223372036854775807\n",
         "m.toml, Zeile 2: [phase_shifter] Xsh = 9223372036854775807 liegt außerhalb des "
         "erlaubten Bereichs 0.1 bis 100 Ω"},
        {"[induction_model]\nRs = 0x7FFFFFFFFFFFFFFF\n",
         "m.toml, Zeile 2: [induction_model] Rs = 0x7FFFFFFFFFFFFFFF liegt außerhalb des "
         "erlaubten Bereichs 0 bis 1000 Ω"},
        {"[induction_model]\nRs = 9007199254740993\n",
         "m.toml, Zeile 2: [induction_model] Rs = 9007199254740993 liegt außerhalb des erlaubten "
         "Bereichs 0 bis 1000 Ω"},
        {"[load_step]\nMw_small = -9223372036854775808\n",
         "m.toml, Zeile 2: [load_step] Mw_small = -9223372036854775808 liegt außerhalb des "
         "erlaubten Bereichs -100 bis 0"},
        {"\xEF\xBB\xBF\"load_step\" . \"M\" = 1_0000_0000_0000_0000 # Ω σ\n",
         "m.toml, Zeile 1: [load_step] M = 1_0000_0000_0000_0000 liegt außerhalb des erlaubten "
         "Bereichs 0 bis 5"},
        {"[salient_pole]\nUp = [0, 1, 2, "
         "0b1111111111111111111111111111111111111111111111111111111]\n",
         "m.toml, Zeile 2: [salient_pole] Up = "
         "0b1111111111111111111111111111111111111111111111111111111 liegt außerhalb des erlaubten "
         "Bereichs 0 bis 5"},
        // Beyond 64 bits: TOML's own refusal, told as the range it misses.
        {"[induction_model]\nRs = 99999999999999999999\n",
         "m.toml, Zeile 2: [induction_model] Rs = 99999999999999999999 liegt außerhalb des "
         "erlaubten Bereichs 0 bis 1000 Ω (Meldung des TOML-Lesers: Error while parsing decimal "
         "integer: '99999999999999999999' is not representable in 64 bits)"},
        // TOML writes no sign before 0x: no number at all.
        {"[induction_model]\nRs = -0x8000_0000_0000_0000 # Ω\n",
         "m.toml, Zeile 2: kein gültiges TOML: Error while parsing hexadecimal integer: expected "
         "'0', saw '-'"},
        {"[induction_model]\nRs = 0o1000000000000000000000\n",
         "m.toml, Zeile 2: [induction_model] Rs = 0o1000000000000000000000 liegt außerhalb des "
         "erlaubten Bereichs 0 bis 1000 Ω (Meldung des TOML-Lesers: Error while parsing octal "
         "integer: '0o1000000000000000000000' is not representable in 64 bits)"},
        // 9223372036854775807 fits, 9223372036854775808 does not: a duplicate key is no
        // number too large.
        {"[load_step]\nLd = 1\nLd = 2\n",
         "m.toml, Zeile 3: kein gültiges TOML: Error while parsing key-value pair: cannot redefine "
         "existing integer 'Ld'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MachineData data = BuiltInMachineData();
        EXPECT_EQ(Refusal(c.text, &data), c.message);
        // Out of range by far, yet nothing may be stored, not even a value clamped to the end of
        // the range.
        EXPECT_TRUE(data == BuiltInMachineData());
    }
    // Whole numbers within the range are taken exactly.
    MachineData data;
    // Hexadecimal, octal and a plain zero: 0x1_0000 is 16^4 = 65536 and 0o17 is 8 + 7 = 15. M = 0
    // is the lower end of its range, which belongs to the range.
    ASSERT_EQ(Refusal("[phase_shifter]\nIf0 = 0x1_0000\nAmu = 0o17\n[load_step]\nM = 0\n", &data),
              "");
    EXPECT_EQ(data.PhaseShifter.If0, 65536.0);
    EXPECT_EQ(data.PhaseShifter.Amu, 15.0);
    EXPECT_EQ(data.LoadStep.M, 0.0);
}

// Keys and headers of many parts, and arrays and inline tables inside each other, are refused
// before the TOML reader, which recurses once per level, reads them.
TEST(MachineData, DeepNestingIsRefusedInEitherLanguage) {
    // Builds the deep inputs. With 4000 levels, a reader that recursed once per level would go far
    // deeper than the limit of 8, so these texts have to be turned away by the check that runs
    // before it.
    const auto repeat = [](const std::string& part, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += part;
        }
        return text;
    };
    // One message for keys, headers, arrays and inline tables alike; only the line number in front
    // differs from case to case.
    const std::string german =
        "Tabellen, Schlüssel und Listen sind hier mehr als 8 Ebenen tief geschachtelt; "
        "Maschinendaten brauchen höchstens 3 (Tabelle, Schlüssel, Liste)";
    const std::string english = "tables, keys and arrays nest more than 8 levels deep here; "
                                "machine data needs at most 3 (table, key, array)";
    // Each way to nest, with the line where it gets too deep. The brackets after M are never
    // closed, yet the answer is the nesting message and not a syntax error, because the depth is
    // judged first. The key a.b.c.d.e.f.g.h.i has nine parts, one more than allowed. In the last
    // case the lists of Up count on top of its table and key.
    const struct {
        std::string text;
        int line;
    } cases[] = {
        {repeat("a.", 4000) + "a = 1\n", 1},
        {std::string("[induction_model]\nRr = 2\n[") + repeat("a.", 4000) + "a]\n", 3},
        {std::string("[[") + repeat("a.", 4000) + "a]]\n", 1},
        {std::string("[load_step]\nM = ") + repeat("[", 4000) + "\n", 2},
        {std::string("a = ") + repeat("{a = ", 4000) + std::string("1") + repeat("}", 4000) + "\n",
         1},
        {std::string("title = \"x\"\n\na = {") + repeat("a.", 4000) + "a = 1}\n", 3},
        {"a.b.c.d.e.f.g.h.i = 1\n", 1},
        {"[salient_pole]\nUp = [[[[[[[[0]]]]]]]]\n", 2},
    };
    for (const auto& c : cases) {
        // Only the start of the text, as some of these inputs run to thousands of characters and
        // would fill the log.
        SCOPED_TRACE(c.text.substr(0, 60));
        EXPECT_EQ(Refusal(c.text),
                  std::string("m.toml, Zeile ") + std::to_string(c.line) + ": " + german);
        const LanguageGuard inEnglish(Language::English);
        EXPECT_EQ(Refusal(c.text),
                  std::string("m.toml, line ") + std::to_string(c.line) + ": " + english);
    }
    // Eight levels are read as TOML; brackets and dots in texts and comments are no nesting.
    EXPECT_EQ(Refusal("a.b.c.d.e.f.g.h = 1\n").find("m.toml, Zeile 1: unbekannte Tabelle [a]"), 0u);
    MachineData data;
    // The text sets a title and nothing else, which is enough for a file not to count as empty.
    // The brackets after the number sign are a comment, those inside the quotes belong to the
    // title, and both exceed eight.
    EXPECT_EQ(Refusal("title = \"[[[[[[[[[[ a.b.c.d.e.f.g.h.i\" # [[[[[[[[[[\n", &data), "");
    EXPECT_EQ(data.Title, "[[[[[[[[[[ a.b.c.d.e.f.g.h.i");
}

// The mistakes a lecturer makes in a value each get words in the user's language that say what
// to write instead; the TOML reader's own description may follow, marked as such.
TEST(MachineData, MistakesInValuesAreToldInTheirWords) {
    // A correction is proposed only where the number stays the same: 1.5 Ohm becomes 1.5, but 0.38
    // kV gets none, as 0.38 would be wrong in V. A value with two mistakes gets one proposal that
    // mends both: 12 500,5 becomes 12500.5. The wrong encodings are told apart before any TOML is
    // read, UTF-16 also without a byte-order mark, by its zero bytes. A mistake the reader does
    // not recognise, as the doubled equals sign, keeps the TOML reader's words.
    const struct {
        // A std::string and not a pointer, because the UTF-16 cases hold zero bytes. Their length
        // of 6 is given explicitly; built from the literal alone they would end at the first zero.
        std::string text;
        const char* german;
        const char* english;
    } cases[] = {
        {"[induction_model]\nRr = 1,5\n",
         "m.toml, Zeile 2: [induction_model] Rr = 1,5: Dezimalzahlen werden mit Punkt "
         "geschrieben, nicht mit Komma; schreibe Rr = 1.5 (Meldung des TOML-Lesers: Error while "
         "parsing key-value pair: expected a comment or whitespace, saw ',')",
         "m.toml, line 2: [induction_model] Rr = 1,5: decimals are written with a point, not a "
         "comma; write Rr = 1.5 (the TOML reader's message: Error while parsing key-value pair: "
         "expected a comment or whitespace, saw ',')"},
        {"[induction_model]\nRr = 1.5 Ohm   # twice\n",
         "m.toml, Zeile 2: [induction_model] Rr = 1.5 Ohm: Zahlen werden ohne Einheit "
         "geschrieben, Rr ist in Ω angegeben; schreibe Rr = 1.5 (Meldung des TOML-Lesers: Error "
         "while parsing key-value pair: expected a comment or whitespace, saw 'O')",
         "m.toml, line 2: [induction_model] Rr = 1.5 Ohm: numbers are written without a unit, Rr "
         "is given in Ω; write Rr = 1.5 (the TOML reader's message: Error while parsing key-value "
         "pair: expected a comment or whitespace, saw 'O')"},
        {"[induction_model]\nRr = 1Ω\n",
         "m.toml, Zeile 2: [induction_model] Rr = 1Ω: Zahlen werden ohne Einheit geschrieben, Rr "
         "ist in Ω angegeben; schreibe Rr = 1 (Meldung des TOML-Lesers: Error while parsing "
         "decimal integer: expected digit, saw 'Ω')",
         "m.toml, line 2: [induction_model] Rr = 1Ω: numbers are written without a unit, Rr is "
         "given in Ω; write Rr = 1 (the TOML reader's message: Error while parsing decimal "
         "integer: expected digit, saw 'Ω')"},
        {"[phase_shifter]\nAmu = 639 A/cm\n",
         "m.toml, Zeile 2: [phase_shifter] Amu = 639 A/cm: Zahlen werden ohne Einheit "
         "geschrieben, Amu ist in A/cm angegeben; schreibe Amu = 639 (Meldung des TOML-Lesers: "
         "Error while parsing key-value pair: expected a comment or whitespace, saw 'A')",
         "m.toml, line 2: [phase_shifter] Amu = 639 A/cm: numbers are written without a unit, "
         "Amu is given in A/cm; write Amu = 639 (the TOML reader's message: Error while parsing "
         "key-value pair: expected a comment or whitespace, saw 'A')"},
        // A unit with a prefix: the number would change, so none is proposed.
        {"[induction_real]\nUs = 0.38 kV\n",
         "m.toml, Zeile 2: [induction_real] Us = 0.38 kV: Zahlen werden ohne Einheit geschrieben, "
         "Us ist in V angegeben; den Wert in V ohne Einheit schreiben (Meldung des TOML-Lesers: "
         "Error while parsing key-value pair: expected a comment or whitespace, saw 'k')",
         "m.toml, line 2: [induction_real] Us = 0.38 kV: numbers are written without a unit, Us "
         "is given in V; write the value in V without a unit (the TOML reader's message: Error "
         "while parsing key-value pair: expected a comment or whitespace, saw 'k')"},
        {"[load_step]\nTheta = 5000 kgm²\n",
         "m.toml, Zeile 2: [load_step] Theta = 5000 kgm²: Zahlen werden ohne Einheit geschrieben, "
         "Theta hat keine Einheit; schreibe Theta = 5000 (Meldung des TOML-Lesers: Error while "
         "parsing key-value pair: expected a comment or whitespace, saw 'k')",
         "m.toml, line 2: [load_step] Theta = 5000 kgm²: numbers are written without a unit, "
         "Theta has no unit; write Theta = 5000 (the TOML reader's message: Error while parsing "
         "key-value pair: expected a comment or whitespace, saw 'k')"},
        {"[phase_shifter]\n\nIf0 = 15 000\n",
         "m.toml, Zeile 3: [phase_shifter] If0 = 15 000: zwischen den Ziffern einer Zahl steht "
         "kein Leerzeichen und kein Apostroph; schreibe If0 = 15000 (Tausender lassen sich mit _ "
         "gliedern: 15_000) (Meldung des TOML-Lesers: Error while parsing key-value pair: "
         "expected a comment or whitespace, saw '0')",
         "m.toml, line 3: [phase_shifter] If0 = 15 000: a number has no blanks or apostrophes "
         "between its digits; write If0 = 15000 (thousands may be grouped with _: 15_000) (the "
         "TOML reader's message: Error while parsing key-value pair: expected a comment or "
         "whitespace, saw '0')"},
        {"load_step.Theta = 12\xC2\xA0"
         "500,5\n",
         "m.toml, Zeile 1: [load_step] Theta = 12\xC2\xA0"
         "500,5: zwischen den Ziffern einer Zahl "
         "steht kein Leerzeichen und kein Apostroph; schreibe Theta = 12500.5 (Tausender lassen "
         "sich mit _ gliedern: 12_500.5) (Meldung des TOML-Lesers: Error while parsing "
         "key-value pair: expected space or tab, saw '\\u00A0')",
         "m.toml, line 1: [load_step] Theta = 12\xC2\xA0"
         "500,5: a number has no blanks or "
         "apostrophes between its digits; write Theta = 12500.5 (thousands may be grouped with "
         "_: 12_500.5) (the TOML reader's message: Error while parsing key-value pair: expected "
         "space or tab, saw '\\u00A0')"},
        {"title = „Übung 3“\n",
         "m.toml, Zeile 1: title = „Übung 3“: ein Text wird in geraden Anführungszeichen \"...\" "
         "geschrieben; schreibe title = \"Übung 3\" (Meldung des TOML-Lesers: Error while parsing "
         "value: could not determine value type)",
         "m.toml, line 1: title = „Übung 3“: a text is written in straight quotation marks "
         "\"...\"; write title = \"Übung 3\" (the TOML reader's message: Error while parsing "
         "value: could not determine value type)"},
        // An en dash and typographic quotes are UTF-8, but code page 437 has none of them.
        {"title = \"Übung 3 – Asynchronmaschine\"\n",
         "m.toml, Zeile 1: title enthält das Zeichen – (U+2013, Gedankenstrich), das der "
         "Bildschirm nicht zeigen kann: er zeigt nur die Zeichen der Codepage 437; statt – bitte "
         "- schreiben",
         "m.toml, line 1: title holds the character – (U+2013, en dash), which the screen cannot "
         "show: it shows only the characters of code page 437; write - instead"},
        {"title = \"Die „Ortskurve“\"\n",
         "m.toml, Zeile 1: title enthält das Zeichen „ (U+201E, typografisches "
         "Anführungszeichen), das der Bildschirm nicht zeigen kann: er zeigt nur die Zeichen der "
         "Codepage 437; statt „ bitte ' schreiben",
         "m.toml, line 1: title holds the character „ (U+201E, typographic quotation mark), which "
         "the screen cannot show: it shows only the characters of code page 437; write ' "
         "instead"},
        {"title = \"Läufer \\u202E 漢\"\n",
         "m.toml, Zeile 1: title enthält das Zeichen \\u202E (U+202E), das der Bildschirm nicht "
         "zeigen kann: er zeigt nur die Zeichen der Codepage 437",
         "m.toml, line 1: title holds the character \\u202E (U+202E), which the screen cannot "
         "show: it shows only the characters of code page 437"},
        {"title = \"a\\tb\"\n",
         "m.toml, Zeile 1: title enthält das Steuerzeichen \\t (U+0009); ein Titel ist eine Zeile "
         "ohne Steuerzeichen",
         "m.toml, line 1: title holds the control character \\t (U+0009); a title is one line "
         "without control characters"},
        // Text that is not UTF-8: UTF-16 (with or without a byte-order mark), Latin-1.
        {std::string("\xFF\xFE[\0i\0", 6),
         "m.toml: die Datei ist UTF-16-Text; Maschinendaten werden als UTF-8 gespeichert (im "
         "Editor beim Speichern die Codierung UTF-8 wählen)",
         "m.toml: the file is UTF-16 text; machine data is saved as UTF-8 (choose the encoding "
         "UTF-8 when saving in the editor)"},
        {std::string("\0[\0i\0n", 6),
         "m.toml: die Datei ist UTF-16-Text; Maschinendaten werden als UTF-8 gespeichert (im "
         "Editor beim Speichern die Codierung UTF-8 wählen)",
         "m.toml: the file is UTF-16 text; machine data is saved as UTF-8 (choose the encoding "
         "UTF-8 when saving in the editor)"},
        {"[induction_model]\n# L\xE4ufer\nRr = 2\n",
         "m.toml, Zeile 2: die Datei ist kein UTF-8-Text (Byte 0xE4); Maschinendaten werden als "
         "UTF-8 gespeichert (im Editor beim Speichern die Codierung UTF-8 wählen)",
         "m.toml, line 2: the file is not UTF-8 text (byte 0xE4); machine data is saved as UTF-8 "
         "(choose the encoding UTF-8 when saving in the editor)"},
        // Other syntax errors keep the TOML reader's description.
        {"[induction_model]\nRr = = 2\n",
         "m.toml, Zeile 2: kein gültiges TOML: Error while parsing value: could not determine "
         "value type",
         "m.toml, line 2: not valid TOML: Error while parsing value: could not determine value "
         "type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MachineData data = BuiltInMachineData();
        EXPECT_EQ(Refusal(c.text, &data), c.german);
        // Checked between the two languages, so that the second read also begins with unchanged
        // data.
        EXPECT_TRUE(data == BuiltInMachineData());
        const LanguageGuard inEnglish(Language::English);
        EXPECT_EQ(Refusal(c.text, &data), c.english);
    }
}

// Outside text in a message (the file's name, a key, a table, a path) has its control
// characters, C1 controls and direction overrides written as escapes.
TEST(MachineData, OutsideTextInMessagesHasItsControlsEscaped) {
    MachineData data;
    std::string error;
    EXPECT_FALSE(
        ParseMachineData("[load_step]\nM = 9\n", "m\x1B]0;x\x07\xE2\x80\xAE.toml", &data, &error));
    EXPECT_EQ(error, "m\\x1B]0;x\\x07\\u202E.toml, Zeile 2: [load_step] M = 9 liegt außerhalb des "
                     "erlaubten Bereichs 0 bis 5");
    EXPECT_EQ(Refusal("[induction_model]\n\"R\\u202Es\\u009B\\u001B[2J\" = 1\n"),
              "m.toml, Zeile 2: [induction_model] kennt keinen Schlüssel R\\u202Es\\u009B\\x1B[2J; "
              "erlaubt sind Us, Rs, Xs_sigma, Rr, Xr_sigma, Xh, RFe, f, pole_pairs");
    // The direction isolates U+2066 and U+2069, here in a table's name, are escaped as well. Only
    // the start of the message is compared, up to the semicolon.
    EXPECT_EQ(Refusal("[\"\\u2066x\\u2069\"]\n")
                  .find("m.toml, Zeile 1: unbekannte Tabelle "
                        "[\\u2066x\\u2069];"),
              0u);
    // The path takes another way into the message than a name given to the parser: this refusal
    // comes from opening the file, before there is any text. C2 9B is U+009B in UTF-8.
    EXPECT_FALSE(ReadMachineDataFile("/nonexistent/\x1B[31m\x07\xC2\x9B.toml", &data, &error));
    EXPECT_EQ(error, "/nonexistent/\\x1B[31m\\x07\\u009B.toml: keine solche Datei");
}

// Each value at both ends of its range is taken (unless a combination rule refuses the set),
// and just beyond either end is refused with the range message.
TEST(MachineData, EveryRangeHoldsAtItsEndsAndNotBeyond) {
    for (const MachineValueInfo& info : MachineValues()) {
        // One text per key, setting nothing else, so every other value is the built-in one when
        // the rules that join two values are checked.
        const std::string head =
            "[" + std::string(info.table) + "]\n" + std::string(info.key) + " = ";
        const auto text = [&](Real value) {
            std::ostringstream out;
            // 17 significant digits bring every double back exactly. With the stream's usual 6, a
            // value just beyond an end could be rounded onto the end and be accepted.
            out.precision(17);
            if (info.count == 1) {
                out << head << value << "\n";
            } else {
                // The array's other entries keep rising order around the value tried.
                out << head << "[" << value << ", " << value + 1e-9 << ", " << value + 2e-9 << ", "
                    << value + 3e-9 << "]\n";
            }
            return out.str();
        };
        SCOPED_TRACE(head);
        for (const Real end : {info.lowest, info.highest}) {
            const std::string refusal =
                Refusal(text(info.count == 1 ? end : end - 4e-9 * (end > 0)));
            // Any refusal but the range message is allowed here. Xd = 0.1, for example, is the
            // lower end of its range but is refused because the built-in Xq = 0.82 is larger.
            EXPECT_TRUE(refusal.empty() || refusal.find("außerhalb") == std::string::npos)
                << refusal;
        }
        // A millionth of the range's width, so the step fits both narrow and wide ranges; for RFe
        // of the induction model, 0.01 to 10000000, it is about 10. The lower limit keeps the step
        // above zero for a range of no width.
        const Real step = std::max(std::fabs(info.highest - info.lowest) * 1e-6, 1e-12);
        for (const Real beyond : {info.lowest - step, info.highest + step}) {
            // For pole_pairs the step is 49e-6, so the value tried below the range is 0.999951,
            // neither whole nor in range. The range message is asked for here too, so the range
            // has to be checked before the whole number.
            EXPECT_NE(Refusal(text(beyond)).find("liegt außerhalb des erlaubten Bereichs"),
                      std::string::npos);
        }
    }
}

TEST(MachineData, FilesThatAreNoDataFilesAreRefused) {
    // A random number in the name keeps two runs at the same time from working in, and at the end
    // removing, the same folder.
    const fs::path folder =
        fs::temp_directory_path() / ("kv-machine-data-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    const std::string big = (folder / "big.toml").string();
    {
        // The inner block closes the stream, so the whole file is on disk before it is read. Its 2
        // MiB are one comment line after a table header, so the size is the reason for the refusal
        // and not the syntax.
        std::ofstream out(big, std::ios::binary);
        out << "[load_step]\n";
        out << std::string(2 * 1024 * 1024, '#') << "\n";
    }
    const std::string fifo = (folder / "fifo.toml").string();
    // A pipe without a writer: opening it for reading in the usual blocking way would wait for
    // one, so the reader has to find out the kind of file without getting stuck, or this test
    // hangs.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = (folder / "socket.toml").string();
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short array of fixed size, and snprintf ends the name within it. bind then
    // creates the socket's file at this path, which the reader is given below.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const std::string good = (folder / "good.toml").string();
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // it is read further down.
    std::ofstream(good) << "[doubly_fed]\nImu = 0.4\n";
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {big, big + ": die Datei ist größer als 65536 Bytes"},
        {folder.string(), folder.string() + ": ist ein Ordner, keine Datei"},
        {fifo, fifo + ": ist keine gewöhnliche Datei"},
        {socketPath, socketPath + ": ist keine gewöhnliche Datei"},
        {(folder / "none.toml").string(), (folder / "none.toml").string() + ": keine solche Datei"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        MachineData data;
        std::string error;
        // The message starts with the path as it was given and, unlike those of the parser, names
        // no line, since no text was read.
        EXPECT_FALSE(ReadMachineDataFile(c.path, &data, &error));
        EXPECT_EQ(error, c.message);
    }
    MachineData data;
    std::string error;
    // The counterpart to the refusals: an ordinary small file in the same folder is read, so the
    // folder or its permissions are not what made the others fail.
    EXPECT_TRUE(ReadMachineDataFile(good, &data, &error)) << error;
    EXPECT_EQ(data.DoublyFed.Imu, 0.4);
    ::close(socketFd);
    // Takes the pipe and the socket's file along with the others; closing the descriptor alone
    // leaves the socket's file in the folder.
    fs::remove_all(folder);
}

TEST(MachineData, TheDataInForceIsBuiltInUntilSetAndAfterAReset) {
    // The data in force is shared by the whole process, so this also depends on no earlier test
    // having left its own data set.
    EXPECT_TRUE(CurrentMachineData() == BuiltInMachineData());
    MachineData data = BuiltInMachineData();
    data.Title = "x";
    data.PhaseShifter.Xsh = 4.0;
    SetMachineData(data);
    EXPECT_TRUE(CurrentMachineData() == data);
    // Needed for the tests that run afterwards in the same process, not only for the check below;
    // without it they would work with Xsh = 4.
    ResetMachineData();
    EXPECT_TRUE(CurrentMachineData() == BuiltInMachineData());
}

} // namespace
