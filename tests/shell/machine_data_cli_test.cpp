// --data FILE on both programs: a refused file ends the run before anything starts (exit 2,
// the message on stderr, no file written); the template file gives byte for byte what the
// built-in data gives; a title shows in the value tables of the screens whose tables the file
// set.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed at the end.
class DataRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random number in the name keeps runs that overlap in time out of each other's
        // folder, so the file listings below see one test's files only.
        folder_ =
            fs::temp_directory_path() / ("kv-data-cli-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path Write(const std::string& name, const std::string& text) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a program is started on it.
        std::ofstream(folder_ / name, std::ios::binary) << text;
        return folder_ / name;
    }

    ProgramOutcome Run(const char* program, const std::string& args) {
        return RunProgramIn(folder_, program, args);
    }

    // Every file the run left in the folder, by name.
    std::vector<std::pair<std::string, std::string>> Files() {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            // The .toml files are a test's inputs; leaving them out lets a folder that holds just
            // bad.toml count as empty.
            if (entry.path().extension() != ".toml") {
                files.emplace_back(entry.path().filename().string(), ReadWholeFile(entry.path()));
            }
        }
        // directory_iterator promises no order, and the listings of two runs are compared index by
        // index.
        std::sort(files.begin(), files.end());
        return files;
    }

    // The data of the file in the folder as the runner prints it.
    std::string PrintedData(const std::string& name) {
        const ProgramOutcome printed = Run(KV_HEADLESS_EXE, "--data " + name + " --print-data");
        EXPECT_EQ(printed.code, 0) << printed.err;
        EXPECT_EQ(printed.err, "");
        return printed.out;
    }

    // Clears a run's results but keeps the .toml inputs, so the next run in the same folder can
    // load them again.
    void RemoveOutputs() {
        for (const auto& entry : fs::directory_iterator(folder_)) {
            if (entry.path().extension() != ".toml") {
                fs::remove(entry.path());
            }
        }
    }

    fs::path folder_;
};

TEST_F(DataRun, ARefusedFileEndsBothProgramsBeforeTheyStart) {
    Write("bad.toml", "[salient_pole]\nXq = 2\n");
    // Had the keys been played, a.png would be in the folder; the empty listing below shows that
    // they were not.
    const ProgramOutcome headless = Run(KV_HEADLESS_EXE, "--data bad.toml '411{png:a.png}'");
    EXPECT_EQ(headless.code, 2);
    EXPECT_EQ(headless.out, "");
    EXPECT_EQ(headless.err, "kelvanor-headless: bad.toml, Zeile 2: [salient_pole] Xq = 2 ist "
                            "größer als Xd = 1.54; erlaubt ist Xq <= Xd\n");
    EXPECT_TRUE(Files().empty());

    const ProgramOutcome english = Run(KV_HEADLESS_EXE, "--lang en --data bad.toml 411");
    EXPECT_EQ(english.code, 2);
    EXPECT_EQ(english.err, "kelvanor-headless: bad.toml, line 2: [salient_pole] Xq = 2 is larger "
                           "than Xd = 1.54; allowed is Xq <= Xd\n");

    // The window program refuses it before it looks for a window or a terminal.
    const ProgramOutcome window = Run(KV_WINDOW_EXE, "--data bad.toml");
    EXPECT_EQ(window.code, 2);
    EXPECT_EQ(window.err, "kelvanor: bad.toml, Zeile 2: [salient_pole] Xq = 2 ist größer als "
                          "Xd = 1.54; erlaubt ist Xq <= Xd\n");

    const ProgramOutcome missing = Run(KV_HEADLESS_EXE, "--data none.toml 1");
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.err, "kelvanor-headless: none.toml: keine solche Datei\n");
    // Here --data is the last argument, so no FILE follows it. Only the start of the message is
    // compared, which leaves open what is printed after it.
    const ProgramOutcome noValue = Run(KV_HEADLESS_EXE, "1 --data");
    EXPECT_EQ(noValue.code, 2);
    EXPECT_TRUE(
        noValue.err.starts_with("kelvanor-headless: --data needs a value (FILE) after it\n"))
        << noValue.err;
    // This data is acceptable by itself, so exit code 2 below comes from the repeated option and
    // not from the file.
    Write("good.toml", "[doubly_fed]\nImu = 0.3\n");
    const ProgramOutcome twice = Run(KV_HEADLESS_EXE, "--data good.toml --data good.toml 1");
    EXPECT_EQ(twice.code, 2);
    EXPECT_TRUE(twice.err.starts_with("kelvanor-headless: unexpected argument '--data'\n"))
        << twice.err;
}

// Every machine screen, walked over some keys, with and without the template: the same
// pictures, texts and tables, byte for byte.
TEST_F(DataRun, TheTemplateGivesWhatTheBuiltInDataGives) {
    fs::copy_file(fs::path(KV_SOURCE_DIR) / "data" / "machines.toml", folder_ / "machines.toml");
    // The leading digits walk the menus to a screen, the keys after them change its state, and the
    // braces write the picture and tables. The 311 walk takes a second picture after U.
    const char* walks[] = {
        "411-K{png:a.png}{csv:a}",   "311+++R++{png:a.png}{csv:a}U{png:b.png}",
        "312+++B{png:a.png}{csv:a}", "321++5+{png:a.png}{csv:a}",
        "412+*A{png:a.png}{csv:a}",  "421++9{png:a.png}{csv:a}",
        "422-6{png:a.png}{csv:a}",   "4131+{png:a.png}{csv:a}",
        "4132+{png:a.png}{csv:a}",
    };
    for (const char* keys : walks) {
        SCOPED_TRACE(keys);
        const std::string script = std::string("--log-text log.txt '") + keys + "'";
        const ProgramOutcome plain = Run(KV_HEADLESS_EXE, script);
        ASSERT_EQ(plain.code, 0) << plain.err;
        // Must be read before RemoveOutputs. Without that removal, a file the second run failed to
        // write would still be there from the first and match itself.
        const auto expected = Files();
        RemoveOutputs();
        const ProgramOutcome withTemplate = Run(KV_HEADLESS_EXE, "--data machines.toml " + script);
        ASSERT_EQ(withTemplate.code, 0) << withTemplate.err;
        const auto files = Files();
        RemoveOutputs();
        // Fatal on purpose: the loop below indexes both lists with one counter.
        ASSERT_EQ(files.size(), expected.size());
        // log.txt, a.png and at least one CSV file; without this, two runs that wrote nothing
        // would pass as equal.
        EXPECT_GE(files.size(), 3u);
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(files[i].first, expected[i].first);
            // Compared inside EXPECT_TRUE so that a mismatch prints the file name instead of the
            // raw bytes of a PNG.
            EXPECT_TRUE(files[i].second == expected[i].second) << files[i].first;
        }
    }
}

// The title leads a screen's value table where the file set the screen's table (empty or
// not), and only there: a file that names another screen's table leaves the value table as
// the built-in data writes it.
TEST_F(DataRun, TheTitleLeadsTheValueTablesOfTheTablesTheFileSet) {
    const struct {
        const char* keys;
        const char* table;
    } screens[] = {
        {"411", "phase_shifter"},     {"311", "induction_model"}, {"311r", "induction_real"},
        {"312", "induction_loading"}, {"321", "doubly_fed"},      {"412", "synchronous_diagram"},
        {"421", "salient_pole"},      {"422", "salient_pole"},    {"4131", "load_step"}};
    const auto count = std::size(screens);
    for (std::size_t k = 0; k < count; ++k) {
        const auto& screen = screens[k];
        // The screen's own table, another screen's (the next in the list whose table differs),
        // and none but the title.
        const char* other = screens[(k + 1) % count].table;
        if (std::string(other) == screen.table) {
            other = screens[(k + 2) % count].table;
        }
        for (const char* table : {screen.table, other, ""}) {
            const bool titled = std::string(screen.table) == table;
            SCOPED_TRACE(std::string(screen.keys) + " with [" + table + "]");
            Write("titled.toml", std::string("title = \"Übung 3, Gruppe B\"\n") +
                                     (*table != 0 ? std::string("[") + table + "]\n" : ""));
            for (const auto& [language, row] :
                 {std::pair{"de", "Maschinendaten,\"Übung 3, Gruppe B\",\n"},
                  std::pair{"en", "Machine data,\"Übung 3, Gruppe B\",\n"}}) {
                const ProgramOutcome outcome =
                    Run(KV_HEADLESS_EXE, std::string("--lang ") + language +
                                             " --data titled.toml '" + screen.keys + "{csv:t}'");
                ASSERT_EQ(outcome.code, 0) << outcome.err;
                const std::string values = ReadWholeFile(folder_ / "t-werte.csv");
                EXPECT_EQ(values.starts_with(std::string("name,value,unit\n") + row), titled)
                    << values;
                EXPECT_EQ(values.find("Übung 3") != std::string::npos, titled) << values;
                RemoveOutputs();
            }
        }
    }
}

// Every machine screen writes the machine data it runs on beside its values: its table's keys,
// the file's values marked as the file's, in the language of the run; a menu writes none.
TEST_F(DataRun, EveryMachineScreenWritesTheDataItRunsOn) {
    Write("lab.toml", "[induction_model]\nRr = 2\nXh = 10\n[induction_real]\npole_pairs = 3\n"
                      "[load_step]\nMw_small = -25\n");
    const struct {
        const char* keys;
        const char* table;
        std::size_t rows;
    } screens[] = {
        {"411", "phase_shifter", 4},   {"311", "induction_model", 9},
        {"311R", "induction_real", 9}, {"312", "induction_loading", 9},
        {"321", "doubly_fed", 1},      {"412", "synchronous_diagram", 6},
        {"421", "salient_pole", 7},    {"422", "salient_pole", 7},
        {"4131", "load_step", 15},     {"4132", "load_step", 15},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.keys);
        const ProgramOutcome outcome =
            Run(KV_HEADLESS_EXE, std::string("--data lab.toml '") + screen.keys + "{csv:t}'");
        ASSERT_EQ(outcome.code, 0) << outcome.err;
        const std::string daten = ReadWholeFile(folder_ / "t-daten.csv");
        EXPECT_TRUE(daten.starts_with("table,key,value,unit,lowest,highest,source\n")) << daten;
        EXPECT_EQ(static_cast<std::size_t>(std::count(daten.begin(), daten.end(), '\n')),
                  screen.rows + 1)
            << daten;
        EXPECT_EQ(daten.find(std::string("\n") + screen.table + ","), daten.find('\n')) << daten;
        RemoveOutputs();
    }
    const ProgramOutcome model = Run(KV_HEADLESS_EXE, "--data lab.toml '311{csv:a}R{csv:b}'");
    ASSERT_EQ(model.code, 0) << model.err;
    const std::string a = ReadWholeFile(folder_ / "a-daten.csv");
    EXPECT_NE(a.find("\ninduction_model,Rr,2,Ω,0.001,1000,Datei\n"), std::string::npos) << a;
    // Restated at its built-in value: built in.
    EXPECT_NE(a.find("\ninduction_model,Xh,10,Ω,0.01,100000,eingebaut\n"), std::string::npos);
    EXPECT_NE(a.find("\ninduction_model,pole_pairs,,,1,50,eingebaut\n"), std::string::npos);
    const std::string b = ReadWholeFile(folder_ / "b-daten.csv");
    EXPECT_NE(b.find("\ninduction_real,pole_pairs,3,,1,50,Datei\n"), std::string::npos) << b;
    EXPECT_NE(b.find("\ninduction_real,Rr,0.73,Ω,0.001,1000,eingebaut\n"), std::string::npos);
    RemoveOutputs();
    const ProgramOutcome english = Run(KV_HEADLESS_EXE, "--lang en --data lab.toml '4131{csv:a}'");
    ASSERT_EQ(english.code, 0) << english.err;
    const std::string step = ReadWholeFile(folder_ / "a-daten.csv");
    EXPECT_NE(step.find("\nload_step,Mw_small,-25,,-100,0,file\n"), std::string::npos) << step;
    EXPECT_NE(step.find("\nload_step,Lf,1.2,,0.5,5,built in\n"), std::string::npos);
    RemoveOutputs();
    // Without a file every value is built in; a menu has no such table.
    const ProgramOutcome plain = Run(KV_HEADLESS_EXE, "'321{csv:a} {csv:m}'");
    ASSERT_EQ(plain.code, 0) << plain.err;
    EXPECT_EQ(ReadWholeFile(folder_ / "a-daten.csv"),
              "table,key,value,unit,lowest,highest,source\ndoubly_fed,Imu,0.3,,0.05,1,eingebaut\n");
    EXPECT_FALSE(fs::exists(folder_ / "m-daten.csv"));
}

// The printed data read again runs every machine screen as the data it was printed from: the
// same pictures and tables, for the template and for files that set some tables, a title, pole
// pairs.
TEST_F(DataRun, ThePrintedDataGivesWhatTheDataGives) {
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"template.toml", ReadWholeFile(fs::path(KV_SOURCE_DIR) / "data" / "machines.toml")},
        {"some.toml", "title = \"Übung 3: R'r doppelt\"\n[induction_model]\nRr = 2\nXh = 10\n"
                      "[doubly_fed]\n[salient_pole]\nUp = [0, 0.25, 1, 2]\n"},
        {"poles.toml", "[induction_model]\npole_pairs = 2\n[induction_real]\npole_pairs = 3\n"
                       "Rr = 1.46\n[induction_loading]\npole_pairs = 1\n"},
        {"many.toml", "title = \"Labor\"\n[phase_shifter]\nXsh = 4.1\n[synchronous_diagram]\n"
                      "Us = 400\n[load_step]\nMw_small = -25\nA = 0.5\n"},
    };
    const char* walks[] = {
        "411-K{png:a.png}{csv:a}",   "311+++R++{png:a.png}{csv:a}U{png:b.png}",
        "312+++B{png:a.png}{csv:a}", "321++5+{png:a.png}{csv:a}",
        "412+*A{png:a.png}{csv:a}",  "421++9{png:a.png}{csv:a}",
        "422-6{png:a.png}{csv:a}",   "4131+{png:a.png}{csv:a}",
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        Write(file.name, file.text);
        const std::string printout = PrintedData(file.name);
        ASSERT_FALSE(printout.empty());
        Write("printed.toml", printout);
        for (const char* keys : walks) {
            SCOPED_TRACE(keys);
            const std::string script = std::string("'") + keys + "'";
            const ProgramOutcome original =
                Run(KV_HEADLESS_EXE, "--data " + std::string(file.name) + " --lang en " + script);
            ASSERT_EQ(original.code, 0) << original.err;
            const auto expected = Files();
            RemoveOutputs();
            const ProgramOutcome again =
                Run(KV_HEADLESS_EXE, "--data printed.toml --lang en " + script);
            ASSERT_EQ(again.code, 0) << again.err;
            const auto files = Files();
            RemoveOutputs();
            ASSERT_EQ(files.size(), expected.size());
            for (std::size_t i = 0; i < files.size(); ++i) {
                EXPECT_EQ(files[i].first, expected[i].first);
                EXPECT_TRUE(files[i].second == expected[i].second) << files[i].first;
            }
        }
    }
}

// --print-data in both programs: the built-in data (in English the template), a file's data,
// in the language asked, nothing else run; a refused file ends with 2, stdout that cannot take
// the text with 4.
TEST_F(DataRun, BothProgramsPrintTheDataInForce) {
    const std::string templateText =
        ReadWholeFile(fs::path(KV_SOURCE_DIR) / "data" / "machines.toml");
    Write("lab.toml", "title = \"Übung 3\"\n[induction_real]\npole_pairs = 2\nRr = 1.46\n");
    Write("bad.toml", "[induction_model]\npole_pairs = 2.5\n");
    for (const char* program : {KV_HEADLESS_EXE, KV_WINDOW_EXE}) {
        SCOPED_TRACE(program);
        const std::string name = fs::path(program).filename().string();
        const ProgramOutcome english = Run(program, "--lang en --print-data");
        EXPECT_EQ(english.code, 0) << english.err;
        EXPECT_EQ(english.out, templateText);
        EXPECT_EQ(english.err, "");
        const ProgramOutcome german = Run(program, "--print-data");
        EXPECT_EQ(german.code, 0);
        EXPECT_TRUE(german.out.starts_with(
            "# Kelvanor-Maschinendaten: genau die im Programm eingebauten Werte.\n"));
        EXPECT_NE(german.out.find("\nXsh = 3.3        # Hauptreaktanz (0.1 bis 100 Ω)\n"),
                  std::string::npos);
        const ProgramOutcome lab = Run(program, "--print-data --data lab.toml --lang en");
        EXPECT_EQ(lab.code, 0) << lab.err;
        EXPECT_NE(lab.out.find("\ntitle = \"Übung 3\"\n"), std::string::npos) << lab.out;
        EXPECT_NE(lab.out.find("\n[induction_real]\n# Us = 380       # stator phase voltage"),
                  std::string::npos);
        EXPECT_NE(lab.out.find("\nRr = 1.46        # rotor resistance R'r (0.001 to 1000 Ω)\n"),
                  std::string::npos);
        EXPECT_NE(lab.out.find("\npole_pairs = 2   # pole pairs p"), std::string::npos);
        EXPECT_NE(lab.out.find("\n# [induction_model]\n"), std::string::npos);
        const ProgramOutcome refused = Run(program, "--data bad.toml --print-data");
        EXPECT_EQ(refused.code, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, name + ": bad.toml, Zeile 2: [induction_model] pole_pairs = 2.5 "
                                      "ist keine ganze Zahl; erlaubt: ganze Zahlen von 1 bis 50\n");
        const std::string command = "cd '" + folder_.string() + "' && env -u DISPLAY -u " +
                                    "WAYLAND_DISPLAY SDL_VIDEODRIVER=none '" + program +
                                    "' --print-data </dev/null >/dev/full 2>full.txt";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;
        EXPECT_EQ(ReadWholeFile(folder_ / "full.txt"),
                  name + ": cannot write the machine data: No space left on device\n");
        fs::remove(folder_ / "full.txt");
    }
    // The runner runs no keys with it, and saves nothing.
    const ProgramOutcome keys = Run(KV_HEADLESS_EXE, "--print-data '311{png:a.png}'");
    EXPECT_EQ(keys.code, 0);
    EXPECT_TRUE(Files().empty());
}

} // namespace
