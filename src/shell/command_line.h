// The command lines of kelvanor and kelvanor-headless: one table of options, one parser that
// both programs call, and each program's usage printed from the table's rows. An option belongs
// to one program or to both; every option is taken once, and one given again is refused as an
// unexpected argument. --help (-h) and --version answer instead of a run.

// Adding an option: one row in the table of command_line.cpp (its name, its value, the programs
// that take it, its help lines in both languages, its action) and the field its action fills
// in CommandLine; the usage's synopsis and option list, the rule for a repeated option and the
// message for a missing value follow from the row.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/backend_headless.h"
#include "platform/language.h"

// The programs with a command line.
enum class Program { Window, Headless };
inline constexpr std::size_t ProgramCount = 2;

// A program's bit in CommandLineOption::programs.
constexpr unsigned ProgramBit(Program program) {
    return 1u << static_cast<unsigned>(program);
}

// What --help and --version ask for.
enum class Answer { None, Help, Version };

// What a command line asks of the program.
struct CommandLine {
    Language language = Language::German; // --lang, else KELVANOR_LANG, else German
    const char* languageOption = nullptr; // the value of --lang as given
    const char* dataFile = nullptr;       // --data FILE
    bool printData = false;               // --print-data: print the data in force, run nothing
    bool paper = false;       // --paper: pictures for print (the runner's {png:}, the window's F12)
    HeadlessOptions headless; // the runner's own options
    const char* keys = nullptr; // the runner's KEYS
    Answer answer = Answer::None;
};

// Takes an option's value (nullptr for an option that has none) into the command line; false
// and *error ("--scale needs a whole number from 1 to 8") when the value is refused.
using OptionAction = bool (*)(const char* value, CommandLine* line, std::string* error);

// One row of the table of options.
struct CommandLineOption {
    std::string_view name{};     // "--lang"
    std::string_view alias{};    // a second spelling ("-h"), empty when there is none
    std::string_view argument{}; // its value as the usage names it ("de|en", "FILE", "N"), or empty
    unsigned programs = 0;       // the ProgramBit of every program that takes it
    bool answers = false;        // --help, --version: an answer instead of a run, listed on the
                                 // usage's second line
    // Its lines in each program's option list ('\n' between them), German and English; empty
    // where it is not listed (the answers). The usage is printed in English.
    std::array<Phrase, ProgramCount> help{};
    OptionAction take = nullptr;
};

// The table, in the order of the usage's option lists.
std::span<const CommandLineOption> CommandLineOptions();

// "kelvanor", "kelvanor-headless".
std::string_view ProgramName(Program program);

// The program's whole usage, as --help prints it.
std::string UsageText(Program program);

// Reads the command line of a program whose version is version. Returns -1 when the program is
// to run as *line says, with line->language chosen (ChooseStartLanguage) and the runner's KEYS
// given; else the exit code the program ends with: 0 after --help or --version answered on
// stdout, 2 after a refusal, "NAME: message" and the usage on stderr.
int ParseCommandLine(Program program, std::string_view version, int argc, char** argv,
                     CommandLine* line);
