// The machine data reader: the template file holds exactly the built-in values and documents
// every key with its range; a file sets only what it names; every malformed or inconsistent
// file is refused with its exact message, and nothing of it is used.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "platform/language.h"
#include "session/machine_data.h"
#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;

// The shortest plain decimal form of a number, as the documentation writes ranges.
std::string FixedNumber(Real value) {
    // With chars_format::fixed and no precision, to_chars writes the fewest digits that still read
    // back as the same value, and no exponent: 0.01 gives "0.01" and 100000 gives "100000", not
    // "1e+05". The fixed form has to fit the 64 characters.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    // to_chars writes no terminating zero, so the string is cut at the end pointer it returns.
    return std::string(buffer, end.ptr);
}

const fs::path TemplatePath = fs::path(KV_SOURCE_DIR) / "data" / "machines.toml";

// Parses text as "m.toml"; the message on failure, "" on success.
std::string Refusal(const std::string& text, MachineData* data = nullptr) {
    MachineData scratch;
    std::string error;
    // A caller that only wants the message passes no data, and the values then go into scratch. A
    // caller that checks what was read, or that nothing was, passes its own object.
    MachineData* target = data != nullptr ? data : &scratch;
    return ParseMachineData(text, "m.toml", target, &error) ? std::string() : error;
}

// Switches the language for one scope. The destructor also runs when a failed ASSERT leaves the
// test early, which matters because the other tests here compare German messages.
struct LanguageGuard {
    explicit LanguageGuard(Language language) { SetLanguage(language); }
    ~LanguageGuard() { ResetLanguage(); }
};

TEST(MachineData, TemplateHoldsExactlyTheBuiltInValues) {
    MachineData data;
    // The template must leave the title empty, so a title set beforehand shows that a successful
    // read replaces it instead of keeping what was there.
    data.Title = "not touched";
    std::string error;
    ASSERT_TRUE(ParseMachineData(ReadWholeFile(TemplatePath), "machines.toml", &data, &error))
        << error;
    EXPECT_TRUE(data == BuiltInMachineData());
    EXPECT_EQ(data.Title, "");
}

// Every key stands in the template under its table, with its range in the comment, so that
// the file a lecturer copies documents what it may hold.
TEST(MachineData, TemplateNamesEveryKeyWithItsRange) {
    // The template is read line by line here, not through ParseMachineData, because the ranges
    // stand in its comments and a parsed result would no longer hold them.
    std::istringstream lines(ReadWholeFile(TemplatePath));
    std::string line;
    std::string table;
    std::map<std::string, std::string> found; // "table.key" -> its line
    while (std::getline(lines, line)) {
        if (line.starts_with("[")) {
            // For "[load_step]" the bracket is found at 10, so 9 characters from position 1 give
            // "load_step".
            table = line.substr(1, line.find(']') - 1);
        } else if (!line.empty() && line[0] != '#') {
            // The key ends at the first space: "Ld = ..." under [load_step] is kept as
            // "load_step.Ld". A line that is neither blank, a comment nor a header counts as a
            // key, so a key before the first table would be stored with an empty table name and be
            // reported as left over below.
            found[table + "." + line.substr(0, line.find(' '))] = line;
        }
    }
    const auto number = FixedNumber;
    std::size_t values = 0;
    for (const MachineValueInfo& info : MachineValues()) {
        ++values;
        const std::string name = std::string(info.table) + "." + std::string(info.key);
        SCOPED_TRACE(name);
        // Must stop the test here: found[name] would otherwise insert an empty line for the
        // missing key.
        ASSERT_TRUE(found.contains(name));
        // The closing bracket is left out because a unit may follow the upper limit: for Xh of
        // [induction_model] the text sought is "(0.01 to 100000".
        const std::string range = "(" + number(info.lowest) + " to " + number(info.highest);
        EXPECT_NE(found[name].find(range), std::string::npos) << found[name];
        // Striking off each key the reader knows leaves just those that stand in the template but
        // not in MachineValues().
        found.erase(name);
    }
    // The message is evaluated only when the check fails, so begin() is not dereferenced on an
    // empty map.
    EXPECT_TRUE(found.empty()) << found.begin()->first;
    // Guards against a MachineValues() that is empty or cut short, with which the loop would check
    // little or nothing and still pass.
    EXPECT_GT(values, 40u);
}

// The README's tables of the keys say the same: each key under its table, with its built-in
// value and its range.
TEST(MachineData, ReadmeNamesEveryKeyWithItsRange) {
    const std::string readme = ReadWholeFile(fs::path(KV_SOURCE_DIR) / "README.md");
    const std::size_t begin = readme.find("<!-- machine data keys");
    const std::size_t end = readme.find("<!-- end of machine data keys -->");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // Only the part between the two markers is searched, so that other tables of the README cannot
    // add rows. The opening marker is sought without its end, which leaves room for more words in
    // that comment.
    std::istringstream lines(readme.substr(begin, end - begin));
    std::string line;
    std::string table;
    std::map<std::string, std::string> rows;
    while (std::getline(lines, line)) {
        if (line.starts_with("`[")) {
            // Table names stand in backquotes here, so the name starts at position 2:
            // "`[load_step]`" gives "load_step".
            table = line.substr(2, line.find(']') - 2);
        } else if (line.starts_with("| `")) {
            // A row such as "| `Ld` | ..." has its key from position 3 up to the next backquote,
            // which gives "load_step.Ld".
            rows[table + "." + line.substr(3, line.find('`', 3) - 3)] = line;
        }
    }
    for (const MachineValueInfo& info : MachineValues()) {
        const std::string name = std::string(info.table) + "." + std::string(info.key);
        SCOPED_TRACE(name);
        ASSERT_TRUE(rows.contains(name));
        char range[128];
        // The leading bar ties the range to the start of a table cell; without it "0.3 to 3" would
        // also be found inside "10.3 to 3".
        std::snprintf(range, sizeof range, "| %s to %s", FixedNumber(info.lowest).c_str(),
                      FixedNumber(info.highest).c_str());
        EXPECT_NE(rows[name].find(range), std::string::npos) << rows[name];
        rows.erase(name);
    }
    EXPECT_TRUE(rows.empty()) << rows.begin()->first;
}

TEST(MachineData, AFileSetsOnlyWhatItNames) {
    MachineData data;
    ASSERT_EQ(Refusal("title = \"Übung 3\" # a comment\n"
                      "[induction_model]\nRr = 2   # twice\n"
                      "[salient_pole]\nUp = [0, 0.25, 1, 2]\n"
                      "[load_step]\nTheta = 2500\n",
                      &data),
              "");
    // Comparing the whole object with the built-in values plus these changes shows both that the
    // named keys arrived and that no other value moved.
    MachineData expected = BuiltInMachineData();
    expected.Title = "Übung 3";
    expected.InductionModel.Rr = 2.0;
    expected.SalientPole.Up = {0.0, 0.25, 1.0, 2.0};
    expected.LoadStep.Theta = 2500.0;
    EXPECT_TRUE(data == expected);
    // A table may appear empty, and integers stand for reals.
    ASSERT_EQ(Refusal("[doubly_fed]\n[phase_shifter]\nIf0 = 3000\n", &data), "");
    EXPECT_EQ(data.PhaseShifter.If0, 3000.0);
    // The first read left "Übung 3" in the same object. The empty title shows that a taken file
    // starts afresh and is not laid over the result of an earlier read.
    EXPECT_EQ(data.Title, "");
}

TEST(MachineData, MalformedFilesGiveTheirMessage) {
    // Messages are compared whole, line number included. A combination rule also weighs a value
    // the text sets against built-in ones: M = 1.2 gives M² = 1.44, which is not below Lf·Ld = 1.2
    // · 1.1 = 1.32, and Xd = 0.5 is refused because of the built-in Xq = 0.82, with the line of Xd
    // named.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"[induction_model\nRs = 1\n",
         "m.toml, Zeile 1: kein gültiges TOML: Error while parsing table header: expected ']', "
         "saw '\\n'"},
        // Letters outside a text, where a value or a key ends.
        {"[induction_model]\nRr = 1Ω\n", "m.toml, Zeile 2: kein gültiges TOML: Error while "
                                         "parsing decimal integer: expected digit, saw 'Ω'"},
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
         "m.toml, Zeile 1: title enthält ein Zeichen, das der Bildschirm nicht zeigen kann; "
         "erlaubt sind Buchstaben (auch äöüß), Ziffern und Satzzeichen"},
        {"title = \"5 €\"\n",
         "m.toml, Zeile 1: title enthält ein Zeichen, das der Bildschirm nicht zeigen kann; "
         "erlaubt sind Buchstaben (auch äöüß), Ziffern und Satzzeichen"},
        {"title = \"1234567890123456789012345678901234567890123456789012345678901\"\n",
         "m.toml, Zeile 1: title ist 61 Zeichen lang; erlaubt sind höchstens 60"},
        {"", "m.toml: die Datei setzt keinen Wert"},
        {"# only a comment\n\n", "m.toml: die Datei setzt keinen Wert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MachineData data = BuiltInMachineData();
        // The title is the one thing that differs from the built-in data, so a read that first
        // reset the object and then failed would be caught by it.
        data.Title = "before";
        EXPECT_EQ(Refusal(c.text, &data), c.message);
        // Nothing of a refused file is used.
        EXPECT_EQ(data.Title, "before");
        // With the marker title gone, the comparison is about the numbers: none may have been
        // written before the refusal.
        data.Title.clear();
        EXPECT_TRUE(data == BuiltInMachineData());
    }
}

TEST(MachineData, MessagesAreInTheUsersLanguage) {
    const LanguageGuard english(Language::English);
    EXPECT_EQ(Refusal("[induction_model]\nXh = -1\n"),
              "m.toml, line 2: [induction_model] Xh = -1 is outside the allowed range 0.01 to "
              "100000 Ω");
    // The text sets Xq alone; the 1.54 in the message is the value of Xd it is weighed against.
    EXPECT_EQ(
        Refusal("[salient_pole]\nXq = 2\n"),
        "m.toml, line 2: [salient_pole] Xq = 2 is larger than Xd = 1.54; allowed is Xq <= Xd");
    EXPECT_EQ(Refusal("[doubly_fed]\nB1 = 0\n"),
              "m.toml, line 2: [doubly_fed] has no key B1; allowed are Imu");
    EXPECT_EQ(Refusal(""), "m.toml: the file sets no value");
}

// Each value at both ends of its range is taken (unless a combination rule refuses the set),
// and just beyond either end is refused with the range message.
TEST(MachineData, EveryRangeHoldsAtItsEndsAndNotBeyond) {
    for (const MachineValueInfo& info : MachineValues()) {
        const std::string head =
            "[" + std::string(info.table) + "]\n" + std::string(info.key) + " = ";
        const auto text = [&](Real value) {
            std::ostringstream out;
            // 17 significant digits bring a double back unchanged. With the stream's default of 6,
            // the value just above f's limit, 1000.000999, would be written as 1000 and be taken.
            out.precision(17);
            // The other branch writes four entries whatever count says, so it fits only arrays of
            // that length, such as Up.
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
            // The array form adds up to 3e-9 to the value tried. At Up's upper end the list
            // therefore starts at 5 - 4e-9 and ends at 5 - 1e-9, all within the range; at the
            // lower end 0 nothing is subtracted, since the entries rise into the range. The
            // comparison yields 1 or 0 as the factor.
            const std::string refusal =
                Refusal(text(info.count == 1 ? end : end - 4e-9 * (end > 0)));
            EXPECT_TRUE(refusal.empty() || refusal.find("außerhalb") == std::string::npos)
                << refusal;
        }
        // A millionth of the range's width, but at least 1e-12. Ld, allowed from 0.3 to 3, gets a
        // step of 2.7e-6, so 0.2999973 and 3.0000027 are tried.
        const Real step = std::max(std::fabs(info.highest - info.lowest) * 1e-6, 1e-12);
        for (const Real beyond : {info.lowest - step, info.highest + step}) {
            // The range message is demanded even if the value should break a combination rule as
            // well, so the reader has to check ranges before combinations.
            EXPECT_NE(Refusal(text(beyond)).find("liegt außerhalb des erlaubten Bereichs"),
                      std::string::npos);
        }
    }
}

TEST(MachineData, FilesThatAreNoDataFilesAreRefused) {
    // The random suffix keeps runs that happen at the same time out of each other's folder.
    const fs::path folder =
        fs::temp_directory_path() / ("kv-machine-data-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    const std::string big = (folder / "big.toml").string();
    {
        // The inner scope closes the stream, so the whole file is on disk before it is read.
        std::ofstream out(big, std::ios::binary);
        out << "[load_step]\n";
        // A table header and one long comment are well-formed TOML, so it is the size, 2 MiB
        // against the 65536 bytes allowed, that must cause the refusal.
        out << std::string(2 * 1024 * 1024, '#') << "\n";
    }
    const std::string fifo = (folder / "fifo.toml").string();
    // Opening a FIFO for reading normally waits for a writer, and none comes here: a reader that
    // did not recognise it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string good = (folder / "good.toml").string();
    // The temporary stream is destroyed at the end of this statement, which writes and closes the
    // file.
    std::ofstream(good) << "[doubly_fed]\nImu = 0.4\n";
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {big, big + ": die Datei ist größer als 65536 Bytes"},
        {folder.string(), folder.string() + ": ist ein Ordner, keine Datei"},
        {fifo, fifo + ": ist keine gewöhnliche Datei"},
        {(folder / "none.toml").string(), (folder / "none.toml").string() + ": keine solche Datei"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        MachineData data;
        std::string error;
        EXPECT_FALSE(ReadMachineDataFile(c.path, &data, &error));
        EXPECT_EQ(error, c.message);
    }
    MachineData data;
    std::string error;
    // A proper file in the same folder is taken, so the refusals above come from the files and not
    // from the place.
    EXPECT_TRUE(ReadMachineDataFile(good, &data, &error)) << error;
    EXPECT_EQ(data.DoublyFed.Imu, 0.4);
    // The checks after the files are made are all EXPECTs, so the folder is removed even if one of
    // them fails.
    fs::remove_all(folder);
}

TEST(MachineData, TheDataInForceIsBuiltInUntilSetAndAfterAReset) {
    // The data in force is shared by the whole process, so this also relies on earlier tests
    // having left it unset or reset.
    EXPECT_TRUE(CurrentMachineData() == BuiltInMachineData());
    MachineData data = BuiltInMachineData();
    data.Title = "x";
    data.PhaseShifter.Xsh = 4.0;
    SetMachineData(data);
    EXPECT_TRUE(CurrentMachineData() == data);
    // Besides being what is tested, the reset keeps the changed Xsh and title from reaching later
    // tests.
    ResetMachineData();
    EXPECT_TRUE(CurrentMachineData() == BuiltInMachineData());
}

} // namespace
