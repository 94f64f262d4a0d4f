// The command lines of the two programs: both answer --help, -h and --version, giving the
// package's version as the build files state it; kelvanor refuses what it does not know, both
// refuse a language they do not have and any option given twice.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;

// Runs a program in a folder of its own, removed afterwards.
ProgramOutcome RunCommand(const char* program, const std::string& args) {
    const fs::path folder =
        fs::temp_directory_path() / ("kv-command-line-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    // The outcome holds the exit code and both output texts, so the folder can go before the
    // caller looks at them.
    ProgramOutcome outcome = RunProgramIn(folder, program, args);
    fs::remove_all(folder);
    return outcome;
}

// The version in the project() line of the top CMakeLists.txt.
std::string PackageVersion() {
    // Read from the build file at run time, so a program that reports another version than the one
    // stated there fails the tests.
    const std::string lists = ReadWholeFile(fs::path(KV_SOURCE_DIR) / "CMakeLists.txt");
    const std::string opening = "project(kelvanor VERSION ";
    const std::size_t at = lists.find(opening);
    if (at == std::string::npos) {
        // This text can never equal a program's version line, so the comparison fails and its
        // message shows the cause.
        return "no version in CMakeLists.txt";
    }
    const std::size_t start = at + opening.size();
    // Takes the run of digits and dots after the opening words and stops at the first other
    // character, be it a space or the closing bracket.
    return lists.substr(start, lists.find_first_not_of("0123456789.", start) - start);
}

// An option as a usage, README or a man page shows it: its spelling and its value.
struct Listed {
    std::string name;
    std::string argument;
    auto operator<=>(const Listed&) const = default;
};

// The options of the table that the program takes: the answers (--help, --version) or the
// others.
std::set<Listed> TableOptions(Program program, bool answers) {
    std::set<Listed> options;
    for (const CommandLineOption& option : CommandLineOptions()) {
        if ((option.programs & ProgramBit(program)) != 0 && option.answers == answers) {
            options.insert({std::string(option.name), std::string(option.argument)});
        }
    }
    return options;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The lines of a man page's section (.SH NAME up to the next .SH).
std::vector<std::string> ManSection(const std::string& page, const std::string& name) {
    std::vector<std::string> section;
    bool inside = false;
    for (const std::string& line : Lines(page)) {
        if (line.starts_with(".SH ")) {
            inside = line == ".SH " + name;
        } else if (inside) {
            section.push_back(line);
        }
    }
    return section;
}

// roff's words of a line without its macro (.B, .BR, .RB, .IR, .BI), quotes, brackets and
// the escapes of hyphens: .BI \-\-data " FILE" gives "--data", "FILE".
std::vector<std::string> RoffWords(std::string line) {
    if (line.starts_with(".")) {
        line = line.substr(std::min(line.size(), line.find(' ')));
    }
    std::string plain;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line.compare(i, 2, "\\-") == 0) {
            plain += '-';
            ++i;
        } else if (line[i] == '"' || line[i] == '[' || line[i] == ']' || line[i] == ',') {
            plain += ' ';
        } else {
            plain += line[i];
        }
    }
    std::vector<std::string> words;
    std::istringstream in(plain);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// The options a man page's SYNOPSIS shows, an option's value on the line after its name: the
// answers (after "|") and the others.
std::set<Listed> ManSynopsis(const std::string& page, bool answers) {
    std::set<Listed> options;
    const std::vector<std::string> lines = ManSection(page, "SYNOPSIS");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> words = RoffWords(lines[i]);
        const bool answerLine = std::find(words.begin(), words.end(), "|") != words.end() &&
                                !lines[i].starts_with(".BR de");
        for (const std::string& word : words) {
            if (!word.starts_with("--") || answerLine != answers) {
                continue;
            }
            std::string argument;
            if (!lines[i].ends_with("]") && i + 1 < lines.size()) {
                for (const std::string& part : RoffWords(lines[i + 1])) {
                    argument += part;
                }
            }
            options.insert({word, argument});
        }
    }
    return options;
}

// The options a man page's OPTIONS section lists: the line after each .TP, its first word the
// option, "-x" words its other spellings, the rest its value.
std::set<Listed> ManOptions(const std::string& page, std::set<std::string>* aliases) {
    std::set<Listed> options;
    const std::vector<std::string> lines = ManSection(page, "OPTIONS");
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != ".TP") {
            continue;
        }
        const std::vector<std::string> words = RoffWords(lines[i + 1]);
        if (words.empty()) {
            continue;
        }
        std::string argument;
        for (std::size_t w = 1; w < words.size(); ++w) {
            if (words[w].starts_with("-")) {
                aliases->insert(words[w]);
            } else {
                argument += words[w];
            }
        }
        options.insert({words[0], argument});
    }
    return options;
}

// The usage lines of --help ("usage: " and its indent taken off) as README shows them, an
// indented block.
std::string ReadmeBlock(const std::string& help) {
    std::string block;
    for (const std::string& line : Lines(help.substr(0, help.find("\n\n") + 1))) {
        block += "    " + line.substr(std::string_view("usage: ").size()) + "\n";
    }
    return block;
}

// What --help's synopsis and option list show: "[--x ARG]" words of the synopsis's first lines,
// the "A | B" answers of its last, and the "  --x ARG  help" lines of the list.
struct HelpListing {
    std::set<Listed> synopsis;
    std::set<Listed> answers;
    std::set<Listed> list;
};

HelpListing ListingOf(const std::string& help) {
    HelpListing listing;
    const std::vector<std::string> lines = Lines(help);
    std::size_t i = 0;
    for (; i < lines.size() && !lines[i].empty(); ++i) {
        const bool last = i + 1 < lines.size() && lines[i + 1].empty();
        std::istringstream in(lines[i]);
        for (std::string word; in >> word;) {
            if (last && word.starts_with("--")) {
                listing.answers.insert({word, ""});
            } else if (word.starts_with("[--")) {
                std::string argument;
                if (!word.ends_with("]")) {
                    in >> argument;
                }
                const auto strip = [](std::string text) {
                    std::erase(text, '[');
                    std::erase(text, ']');
                    return text;
                };
                listing.synopsis.insert({strip(word), strip(argument)});
            }
        }
    }
    for (; i < lines.size(); ++i) {
        if (lines[i].starts_with("  --")) {
            std::istringstream in(lines[i]);
            std::string name;
            std::string argument;
            in >> name;
            // A value stands one blank after the name; the help text two or more.
            if (lines[i].compare(2 + name.size(), 2, "  ") != 0) {
                in >> argument;
            }
            listing.list.insert({name, argument});
        }
    }
    return listing;
}

// The options of the table are the ones --help, README's usage lines and the man pages'
// SYNOPSIS and OPTIONS list, with the same values, for both programs.
TEST(CommandLine, HelpReadmeAndManPagesListTheOptionsOfTheTable) {
    const std::string readme = ReadWholeFile(fs::path(KV_SOURCE_DIR) / "README.md");
    for (const Program program : {Program::Window, Program::Headless}) {
        const std::string name(ProgramName(program));
        SCOPED_TRACE(name);
        const std::set<Listed> options = TableOptions(program, false);
        const std::set<Listed> answers = TableOptions(program, true);
        std::set<Listed> all = options;
        all.insert(answers.begin(), answers.end());
        std::set<std::string> tableAliases;
        for (const CommandLineOption& option : CommandLineOptions()) {
            if ((option.programs & ProgramBit(program)) != 0 && !option.alias.empty()) {
                tableAliases.insert(std::string(option.alias));
            }
        }
        ASSERT_FALSE(options.empty());

        const ProgramOutcome help =
            RunCommand(program == Program::Window ? KV_WINDOW_EXE : KV_HEADLESS_EXE, "--help");
        ASSERT_EQ(help.code, 0);
        EXPECT_EQ(help.out, UsageText(program));
        const HelpListing listing = ListingOf(help.out);
        EXPECT_EQ(listing.synopsis, options);
        EXPECT_EQ(listing.answers, answers);
        EXPECT_EQ(listing.list, options);

        EXPECT_NE(readme.find(ReadmeBlock(help.out)), std::string::npos) << ReadmeBlock(help.out);

        const std::string page = ReadWholeFile(fs::path(KV_SOURCE_DIR) / "doc" / (name + ".1"));
        EXPECT_EQ(ManSynopsis(page, false), options);
        EXPECT_EQ(ManSynopsis(page, true), answers);
        std::set<std::string> manAliases;
        EXPECT_EQ(ManOptions(page, &manAliases), all);
        EXPECT_EQ(manAliases, tableAliases);
    }
}

// Every option a usage lists has its help lines in both languages, German and English with
// as many lines.
TEST(CommandLine, EveryListedOptionHasItsHelpInBothLanguages) {
    for (const CommandLineOption& option : CommandLineOptions()) {
        for (const Program program : {Program::Window, Program::Headless}) {
            SCOPED_TRACE(std::string(option.name) + " in " + std::string(ProgramName(program)));
            const Phrase& help = option.help[static_cast<std::size_t>(program)];
            const std::string_view german = help.text[static_cast<std::size_t>(Language::German)];
            const std::string_view english = help.text[static_cast<std::size_t>(Language::English)];
            const bool listed = (option.programs & ProgramBit(program)) != 0 && !option.answers;
            EXPECT_EQ(!german.empty(), listed);
            EXPECT_EQ(!english.empty(), listed);
            if (listed) {
                EXPECT_NE(german, english);
            }
            EXPECT_EQ(std::count(german.begin(), german.end(), '\n'),
                      std::count(english.begin(), english.end(), '\n'));
        }
    }
}

TEST(CommandLine, WindowProgramAnswersHelpAndVersion) {
    for (const char* args : {"--help", "-h"}) {
        SCOPED_TRACE(args);
        const ProgramOutcome outcome = RunCommand(KV_WINDOW_EXE, args);
        EXPECT_EQ(outcome.code, 0) << outcome.err;
        EXPECT_TRUE(outcome.out.starts_with("usage: kelvanor ")) << outcome.out;
        // A sample of the topics the help has to cover; the full wording is left free.
        for (const char* part : {"space bar", "black-and-white", "Alt+Enter", "F12, Ctrl+F5",
                                 "pictures folder", "kelvanor-headless"}) {
            EXPECT_NE(outcome.out.find(part), std::string::npos) << part;
        }
        EXPECT_EQ(outcome.err, "");
    }
    const ProgramOutcome version = RunCommand(KV_WINDOW_EXE, "--version");
    EXPECT_EQ(version.code, 0);
    // Compared whole, so the version must be the only thing printed, on one line.
    EXPECT_EQ(version.out, "kelvanor " + PackageVersion() + "\n");
}

TEST(CommandLine, WindowProgramRefusesOtherArguments) {
    const struct {
        const char* args;
        const char* named;
    } cases[] = {{"--bogus", "'--bogus'"}, {"x", "'x'"}, {"--help extra", "'extra'"}, {"''", "''"}};
    // args is shell text: the pair of quotes in the last case becomes one empty argument, which
    // the message shows as ''. In "--help extra" the surplus word wins, so the help may not be
    // answered before the remaining arguments are looked at.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramOutcome outcome = RunCommand(KV_WINDOW_EXE, c.args);
        EXPECT_EQ(outcome.code, 2);
        // A refusal leaves standard output empty; both the message and the usage go to standard
        // error.
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find(std::string("kelvanor: unexpected argument ") + c.named),
                  std::string::npos)
            << outcome.err;
        EXPECT_NE(outcome.err.find("usage: kelvanor "), std::string::npos);
    }
}

TEST(CommandLine, HeadlessRunnerAnswersHelpAndVersion) {
    // The last form shows that --help is also answered after another option, and without any keys
    // being given.
    for (const char* args : {"--help", "-h", "--no-graphics --help"}) {
        SCOPED_TRACE(args);
        const ProgramOutcome outcome = RunCommand(KV_HEADLESS_EXE, args);
        EXPECT_EQ(outcome.code, 0);
        EXPECT_TRUE(outcome.out.starts_with("usage: kelvanor-headless [--no-graphics] [--log-text "
                                            "FILE] [--max-seconds N]\n"))
            << outcome.out;
        EXPECT_NE(outcome.out.find("{wait:MS}"), std::string::npos);
        EXPECT_EQ(outcome.err, "");
    }
    const ProgramOutcome version = RunCommand(KV_HEADLESS_EXE, "--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "kelvanor-headless " + PackageVersion() + "\n");
}

TEST(CommandLine, HeadlessRunnerNamesAMissingValue) {
    // Each option stands last, so nothing follows that could be its value. The x in front of two
    // of them is an ordinary argument, which must not hide the error.
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--log-text", "kelvanor-headless: --log-text needs a value (FILE) after it\n"},
        {"x --max-seconds", "kelvanor-headless: --max-seconds needs a value (N) after it\n"},
        {"x --scale", "kelvanor-headless: --scale needs a value (N) after it\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramOutcome outcome = RunCommand(KV_HEADLESS_EXE, c.args);
        EXPECT_EQ(outcome.code, 2);
        // Only the start is compared, so more text may follow the message.
        EXPECT_TRUE(outcome.err.starts_with(c.message)) << outcome.err;
    }
}

TEST(CommandLine, BothProgramsRefuseAnUnknownLanguage) {
    const struct {
        const char* program;
        const char* args;
        const char* prefix;
    } cases[] = {
        {KV_HEADLESS_EXE, "--lang xx 1", "kelvanor-headless: --lang 'xx'"},
        {KV_HEADLESS_EXE, "--lang", "kelvanor-headless: --lang needs a value (de or en)"},
        {KV_WINDOW_EXE, "--lang xx", "kelvanor: --lang 'xx'"},
    };
    // Covers the option in both programs, once with an unknown name and, for the headless one,
    // once with no name at all. The lone 1 is an ordinary argument for the headless program.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramOutcome outcome = RunCommand(c.program, c.args);
        EXPECT_EQ(outcome.code, 2);
        EXPECT_TRUE(outcome.err.starts_with(c.prefix)) << outcome.err;
    }
    // The window program is given no argument, so that only the variable can refuse it.
    for (const std::string& program :
         {std::string(KV_HEADLESS_EXE) + "' 1", std::string(KV_WINDOW_EXE) + "'"}) {
        SCOPED_TRACE(program);
        // env sets the variable for this one run. The opening quote here is closed by the quote in
        // each loop string, giving KELVANOR_LANG=xx '<program>' 1 for the headless one, so a path
        // with spaces stays one word.
        const ProgramOutcome outcome = RunCommand("env", "KELVANOR_LANG=xx '" + program);
        EXPECT_EQ(outcome.code, 2);
        // Searched for anywhere in the text, so the one check serves both programs whatever stands
        // before the message.
        EXPECT_NE(outcome.err.find("KELVANOR_LANG 'xx' names no language: use de (German) or en "
                                   "(English)"),
                  std::string::npos)
            << outcome.err;
    }
}

// Every option is taken once: given again, with the same value or another, before or after
// KEYS, it is refused as an unexpected argument with 2 and the usage; so is a second answer.
TEST(CommandLine, BothProgramsRefuseAnOptionGivenTwice) {
    struct Case {
        Program program;
        std::string args;
        std::string option;
    };
    std::vector<Case> cases = {
        {Program::Headless, "--lang de 1 --lang de", "--lang"},
        {Program::Headless, "--scale 2 1 --scale 3", "--scale"},
        {Program::Window, "--help --version", "--version"},
        {Program::Window, "--version -h", "-h"},
        {Program::Window, "-h --help", "--help"},
    };
    // Every option of the table, twice, each time with a value it takes.
    for (const CommandLineOption& option : CommandLineOptions()) {
        std::string value;
        if (!option.argument.empty()) {
            value = option.argument == "de|en" ? " en" : option.argument == "N" ? " 2" : " f";
        }
        for (const Program program : {Program::Window, Program::Headless}) {
            if ((option.programs & ProgramBit(program)) != 0 && !option.answers) {
                const std::string once = std::string(option.name) + value;
                cases.push_back({program,
                                 once + " " + once + (program == Program::Headless ? " 1" : ""),
                                 std::string(option.name)});
            }
        }
    }
    for (const Case& c : cases) {
        const std::string name(ProgramName(c.program));
        SCOPED_TRACE(name + " " + c.args);
        const ProgramOutcome outcome =
            RunCommand(c.program == Program::Window ? KV_WINDOW_EXE : KV_HEADLESS_EXE, c.args);
        EXPECT_EQ(outcome.code, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(outcome.err.starts_with(name + ": unexpected argument '" + c.option + "'\n"))
            << outcome.err;
        EXPECT_NE(outcome.err.find("usage: " + name + " "), std::string::npos) << outcome.err;
    }
}

// What a person gives the programs (an argument, a language, a file name) stands in their
// messages with its control characters, C1 controls and direction overrides as escapes.
TEST(CommandLine, BothProgramsEscapeControlCharactersTheyQuote) {
    // printf writes the bytes: ESC, BEL, U+009B (C2 9B) and U+202E (E2 80 AE).
    const std::string controls = "\"$(printf 'a\\033[2J\\007\\302\\233\\342\\200\\256z')\"";
    const std::string shown = "a\\x1B[2J\\x07\\u009B\\u202Ez";
    const struct {
        const char* program;
        std::string args;
        std::string message;
    } cases[] = {
        {KV_WINDOW_EXE, std::string("--x") + controls,
         std::string("kelvanor: unexpected argument '--x") + shown + "'\n"},
        {KV_HEADLESS_EXE, std::string("--x") + controls + " 1",
         std::string("kelvanor-headless: unexpected argument '--x") + shown + "'\n"},
        {KV_WINDOW_EXE, std::string("--lang ") + controls,
         std::string("kelvanor: --lang '") + shown +
             "' names no language: use de (German) or en (English)\n"},
        {KV_HEADLESS_EXE, std::string("--lang ") + controls + " 1",
         std::string("kelvanor-headless: --lang '") + shown +
             "' names no language: use de (German) or en (English)\n"},
        {"env", std::string("KELVANOR_LANG=") + controls + " '" + KV_WINDOW_EXE + "'",
         std::string("kelvanor: KELVANOR_LANG '") + shown +
             "' names no language: use de (German) or en (English)\n"},
        {KV_WINDOW_EXE, std::string("--data ") + controls,
         std::string("kelvanor: ") + shown + ": keine solche Datei\n"},
        {KV_HEADLESS_EXE, std::string("--data ") + controls + " 1",
         std::string("kelvanor-headless: ") + shown + ": keine solche Datei\n"},
        {KV_HEADLESS_EXE, std::string("--log-text /nonexistent/") + controls + " 1",
         std::string("kelvanor-headless: cannot write /nonexistent/") + shown +
             ": No such file or directory\n"},
        {KV_HEADLESS_EXE, std::string("'{png:/nonexistent/'") + controls + "'}'",
         std::string("kelvanor-headless: cannot write /nonexistent/") + shown +
             ": No such file or directory\n"},
        {KV_HEADLESS_EXE, std::string("'{'") + controls + "'}'",
         std::string("kelvanor-headless: malformed KEYS: unknown item {") + shown + "}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramOutcome outcome = RunCommand(c.program, c.args);
        EXPECT_NE(outcome.code, 0);
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n') + 1), c.message);
    }
}

} // namespace
