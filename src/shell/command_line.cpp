// The table of options of both programs, the parser, and the usage texts printed from the
// table: the synopsis (the program's own options before the ones both programs take, wrapped
// at 80 columns), then the program's description, the option list in the table's order, and
// what the program tells after it (the keys, the exit codes).
#include "shell/command_line.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/error_text.h"
#include "platform/key_script.h"
#include "platform/png_writer.h"

namespace {

// Turns argv into a CommandLine by means of one constant table. ParseCommandLine looks each
// argument up with Find, which sees only the rows of its own program, and the row's action writes
// into the caller's CommandLine or refuses the value. Answers, start language and the missing
// operand are settled after the loop, in that order. Synopsis and OptionList read the same rows,
// and UsageText joins them with the program's fixed texts. A refusal goes through Refuse, whose 2
// becomes the parser's result.
constexpr unsigned Window = ProgramBit(Program::Window);
constexpr unsigned Headless = ProgramBit(Program::Headless);
// Synopsis compares a row's whole mask with one program's bit, so a row marked Both (1 | 2 = 3)
// counts as shared and not as the program's own.
constexpr unsigned Both = Window | Headless;

// The longest program-time limit --max-seconds allows.
constexpr std::int64_t MaxSeconds = std::int64_t{1} << 30;

// Keeps the pointer into argv, so argv has to outlive the CommandLine. Since nothing is checked
// here, a bad language does not stop a --help or --version on the same line.
bool TakeLanguage(const char* value, CommandLine* line, std::string*) {
    line->languageOption = value; // checked with KELVANOR_LANG once the line is read
    return true;
}

// Only notes the name: the file is neither opened nor checked while the command line is read.
bool TakeDataFile(const char* value, CommandLine* line, std::string*) {
    line->dataFile = value;
    return true;
}

// The value is nullptr for a row without an argument, hence the unnamed parameter. The flag also
// lifts the demand for KEYS at the end of ParseCommandLine.
bool TakePrintData(const char*, CommandLine* line, std::string*) {
    line->printData = true;
    return true;
}

bool TakeNoGraphics(const char*, CommandLine* line, std::string*) {
    line->headless.noGraphics = true;
    return true;
}

bool TakeTextLog(const char* value, CommandLine* line, std::string*) {
    line->headless.logTextFile = value;
    return true;
}

// --max-seconds N: a whole number of seconds from 1 to MaxSeconds.
bool TakeMaxSeconds(const char* value, CommandLine* line, std::string* error) {
    // The parser's limit rules out values above MaxSeconds, but 0 passes it, so the lower bound
    // needs its own test.
    if (ParseScriptNumber(value, MaxSeconds, &line->headless.maxSeconds) &&
        line->headless.maxSeconds > 0) {
        return true;
    }
    // Picks the message: 2000000000 is all digits with one that is not 0, so it was too large and
    // the limit is named. "0", "000" and "1.5" get the general message.
    if (IsDecimalDigits(value) &&
        std::string_view(value).find_first_not_of('0') != std::string_view::npos) {
        *error = "--max-seconds allows at most " + std::to_string(MaxSeconds) + " seconds";
    } else {
        *error = "--max-seconds needs a whole number of seconds above 0";
    }
    return false;
}

// Parses into a local 64-bit number, so pngScale changes only once the value is known to lie in
// range, where the cast to int loses nothing. The help lines in the table write the range out as 1
// to 8 and have to follow HighestPngScale.
bool TakeScale(const char* value, CommandLine* line, std::string* error) {
    std::int64_t scale = 0;
    if (!ParseScriptNumber(value, HighestPngScale, &scale) || scale < 1) {
        *error = "--scale needs a whole number from 1 to " + std::to_string(HighestPngScale);
        return false;
    }
    line->headless.pngScale = static_cast<int>(scale);
    return true;
}

bool TakePaper(const char*, CommandLine* line, std::string*) {
    line->paper = true;
    return true;
}

// Only records the request; ParseCommandLine prints the usage after its loop, when no later
// argument has been refused.
bool TakeHelp(const char*, CommandLine* line, std::string*) {
    line->answer = Answer::Help;
    return true;
}

bool TakeVersion(const char*, CommandLine* line, std::string*) {
    line->answer = Answer::Version;
    return true;
}

// Help lines in one program's list, German and English.
constexpr Phrase Help(std::string_view german, std::string_view english) {
    // German first, then English: OptionList picks the text by the value of Language::English, so
    // the order here must match that enumeration.
    return Phrase{{german, english}};
}

// The order of the rows is the order of the usage, and a row's index is its slot in the parser's
// list of options already given. The two help entries are indexed by Program, Window first, so a
// row for the runner alone starts with an empty Phrase. A row with an argument makes the parser
// consume the next word, and its action can count on a value that is not nullptr.
constexpr CommandLineOption Options[] = {
    {.name = "--lang",
     .argument = "de|en",
     .programs = Both,
     .help = {Help("Deutsch (Voreinstellung) oder Englisch; ohne die Option die\n"
                   "Umgebungsvariable KELVANOR_LANG, wenn sie gesetzt ist",
                   "German (default) or English; without the option the\n"
                   "environment variable KELVANOR_LANG, if set"),
              Help("die Sprache aller Texte, Deutsch (Voreinstellung) oder Englisch;\n"
                   "ohne die Option die Umgebungsvariable KELVANOR_LANG, wenn gesetzt",
                   "the language of every text, German (default) or English; without\n"
                   "the option the environment variable KELVANOR_LANG, if set")},
     .take = TakeLanguage},
    {.name = "--data",
     .argument = "FILE",
     .programs = Both,
     .help = {Help("die Maschinendaten aus FILE (TOML; data/machines.toml ist die\n"
                   "Vorlage mit den eingebauten Werten) für jedes Zeiger-, Modell-\n"
                   "und Einschwingbild; eine abgelehnte Datei endet sofort (Exit 2)",
                   "the machine data of FILE (TOML; data/machines.toml is the\n"
                   "template with the built-in values) for every phasor, model\n"
                   "and transient screen; a refused file ends at once (exit 2)"),
              Help("die Maschinendaten aus FILE (TOML) statt der eingebauten; eine\n"
                   "abgelehnte Datei beendet den Lauf, bevor er beginnt (Exit 2)",
                   "the machine data of FILE (TOML) instead of the built-in data; a\n"
                   "file that is refused ends the run before it starts (exit 2)")},
     .take = TakeDataFile},
    {.name = "--print-data",
     .programs = Both,
     .help = {Help("gibt die Maschinendaten (nach --data, in der Sprache von\n"
                   "--lang) in der Form der Vorlage aus und endet (Exit 0)",
                   "print the machine data in force (after --data, in the language\n"
                   "of --lang) as a file in the template's form, and end (exit 0)"),
              Help("gibt die Maschinendaten (nach --data, in der Sprache von\n"
                   "--lang) in der Form der Vorlage aus und endet (Exit 0);\n"
                   "KEYS werden dann nicht gebraucht",
                   "print the machine data in force (after --data, in the\n"
                   "language of --lang) as a file in the template's form and end\n"
                   "(exit 0); KEYS are not needed then")},
     .take = TakePrintData},
    {.name = "--no-graphics",
     .programs = Headless,
     .help = {Phrase{}, Help("kein Graphikbildschirm, wie auf einem Rechner ohne einen",
                             "no graphics screen, as on a machine without one")},
     .take = TakeNoGraphics},
    {.name = "--log-text",
     .argument = "FILE",
     .programs = Headless,
     .help = {Phrase{}, Help("schreibt jeden Text des Graphikbildschirms in FILE als\n"
                             "x TAB y TAB Farbe TAB Text (eine Datei oder ein Zeichengerät,\n"
                             "keine der Dateien, die KEYS speichert)",
                             "write every text drawn on the graphics screen to FILE as\n"
                             "x TAB y TAB colour TAB text (a file or a character device,\n"
                             "none of the files KEYS saves)")},
     .take = TakeTextLog},
    {.name = "--max-seconds",
     .argument = "N",
     .programs = Headless,
     .help = {Phrase{}, Help("hält nach N Sekunden Programmzeit an (Voreinstellung 600)",
                             "stop after N seconds of program time (default 600)")},
     .take = TakeMaxSeconds},
    {.name = "--scale",
     .argument = "N",
     .programs = Headless,
     .help = {Phrase{},
              Help("{png:}-Bilder N-mal so groß (1 bis 8), jedes Pixel ein N x N-Block",
                   "{png:} pictures N times the size (1 to 8), every pixel an N x N block")},
     .take = TakeScale},
    {.name = "--paper",
     .programs = Both,
     .help = {Help("F12 speichert Bilder für den Druck: weißer Grund, was weiß ist,\n"
                   "schwarz, jede Farbe so abgedunkelt, dass sie auf Weiß zu lesen ist",
                   "F12 saves pictures for print: white background, what is white\n"
                   "drawn black, every colour darkened to read on white"),
              Help("{png:}-Bilder für den Druck: weißer Grund, was weiß ist, schwarz,\n"
                   "jede Farbe so abgedunkelt, dass sie auf Weiß zu lesen ist",
                   "{png:} pictures for print: white background, what is white drawn\n"
                   "black, every colour darkened to read on white")},
     .take = TakePaper},
    {.name = "--help", .alias = "-h", .programs = Both, .answers = true, .take = TakeHelp},
    {.name = "--version", .programs = Both, .answers = true, .take = TakeVersion},
};

// What a program's command line and usage have beyond the table.
struct ProgramText {
    std::string_view name{};
    // Where this is empty, an argument that matches no row is refused at once. The same word also
    // ends the synopsis and names what is missing in "no KEYS given".
    std::string_view operand{};     // the argument that names no option ("KEYS"), or none
    // Counted in characters from 0. The runner's longest spellings, such as "  --log-text FILE",
    // take 17, and two blanks make 19; a longer one would push its first help line out of the
    // column.
    std::size_t helpColumn = 0;     // where the option list's help lines begin
    bool answersAtOnce = false;     // --help and --version answer where they stand, unread
                                    // what follows them; else once the whole line is read
    bool namesMissingValue = false; // "--scale needs a value (N) after it", else an unexpected
                                    // argument
    bool synopsisOnRefusal = false; // a refusal is followed by the synopsis alone, else by the
                                    // whole usage
    std::string_view intro{};       // the description between the synopsis and the option list
    // Has to end with a line break, as does the intro, since UsageText adds only the blank lines
    // between the sections.
    std::string_view outro{};       // what follows the option list
};

// Indexed by the value of Program, so the entries must stand in the order of that enumeration.
// Flags left out are false: the window program reads the whole line before it answers and prints
// its whole usage on a refusal.
constexpr ProgramText Programs[ProgramCount] = {
    {.name = "kelvanor",
     .helpColumn = 17,
     .intro = "Kelvanor, a teaching program on electrical machines: text menus and twelve\n"
              "graphics demonstrations, driven by single keys. It opens a window, or runs in\n"
              "the terminal when there is no display (without graphics screens).\n",
     .outro =
         "Keys everywhere:\n"
         "  space bar      leave a demonstration, a menu, and in the main menu the program\n"
         "  0              (main menu) switch between colour and black-and-white\n"
         "In the window:\n"
         "  Alt+Enter      full screen on and off\n"
         "  F12, Ctrl+F5   save the screen as kelvanor-NNNN.png (the next free number) in the\n"
         "                 current folder, or in your pictures folder (created when missing)\n"
         "                 when the current folder is not writable\n"
         "  F11, Ctrl+F6   save the numbers behind the screen as kelvanor-NNNN-TABLE.csv\n"
         "                 (one file per table, in the same folder)\n"
         "  Alt+S          fill the window with sharp scaling, or whole-factor scaling only\n"
         "  F1             a sheet over the screen: its keys, its machine data and its values\n"
         "                 (F1 again: the next page; F12 saves it; any other key closes it)\n"
         "\n"
         "kelvanor-headless runs the same program without a display, typing a key script,\n"
         "for tests and figures: see kelvanor-headless --help.\n"},
    {.name = "kelvanor-headless",
     .operand = "KEYS",
     .helpColumn = 19,
     .answersAtOnce = true,
     .namesMissingValue = true,
     .synopsisOnRefusal = true,
     .intro =
         "Runs the teaching program Kelvanor without a display, typing KEYS into it, for tests\n"
         "and scripted figures. Program time is virtual: waits pass at once.\n",
     .outro =
         "KEYS: every character is one key, typed once the program has taken the last one and\n"
         "found no further key waiting; [...] types the keys inside as one burst; {enter} {esc}\n"
         "{space}, {lb} {rb} {lc} {rc} for [ ] { }, {key:N} the key of code N (0 to 255);\n"
         "{wait:MS} lets MS milliseconds of program time pass (up to 1099511627776); {png:FILE},\n"
         "{text:FILE} and {colors:FILE} save the screen, the console's characters or its colours,\n"
         "{csv:STEM} the screen's data tables as STEM-TABLE.csv, each once the program finds no\n"
         "key waiting; {f1} shows the sheet over the screen as F1 does in the window (its next\n"
         "page when it shows; the next key closes it and is not typed).\n"
         "Example: kelvanor-headless '11+{wait:500}{png:dc.png}'\n"
         "\n"
         "Exit codes: 0 when the keys are used up; the program's own code when it ends first;\n"
         "2 for a malformed command line or KEYS, a --log-text FILE that cannot be opened or\n"
         "that KEYS saves as well, or a --data FILE that is refused; 3 when the time limit is "
         "reached; 4 when an output file could\n"
         "not be written (instead of 0).\n"},
};

// The longest line of the synopsis.
constexpr std::size_t SynopsisWidth = 80;

// The reference points into the constant table and stays valid for the whole run.
const ProgramText& TextOf(Program program) {
    return Programs[static_cast<std::size_t>(program)];
}

bool Takes(const CommandLineOption& option, Program program) {
    return (option.programs & ProgramBit(program)) != 0;
}

// "--lang de|en", "--paper".
std::string Spelled(const CommandLineOption& option) {
    // Shared by the synopsis and the option list, so that both show an option in the same form.
    std::string text(option.name);
    if (!option.argument.empty()) {
        text += ' ';
        text += option.argument;
    }
    return text;
}

// "usage: NAME [--opt ARG] ... OPERAND" wrapped at SynopsisWidth under its first option, then
// "       NAME --help | --version". The program's own options stand before the ones both
// programs take.
std::string Synopsis(Program program) {
    const ProgramText& text = TextOf(program);
    std::vector<std::string> words;
    // Two passes over the table, own options first. For the runner the first pass finds
    // --no-graphics, --log-text, --max-seconds and --scale, the second --lang, --data,
    // --print-data and --paper. The window program has no row of its own, so its first pass adds
    // nothing.
    for (const bool own : {true, false}) {
        for (const CommandLineOption& option : Options) {
            if (Takes(option, program) && !option.answers &&
                (option.programs == ProgramBit(program)) == own) {
                // Appended, not "[" + text: GCC 12 at -O3 warns of an overlapping copy there.
                std::string word(1, '[');
                word += Spelled(option);
                word += ']';
                // An option and its argument form one word, so wrapping cannot part "[--lang" from
                // "de|en]".
                words.push_back(word);
            }
        }
    }
    // Last and without brackets, because the operand is not optional in the way the options are.
    if (!text.operand.empty()) {
        words.emplace_back(text.operand);
    }
    const std::string opening = "usage: " + std::string(text.name);
    std::string synopsis = opening;
    // Index of the current line's first character; the size less this is the length of the line so
    // far.
    std::size_t lineStart = 0;
    for (const std::string& word : words) {
        // The 1 is the blank before the word. For the runner, the opening (24) and three options
        // fill 76 columns; "[--scale N]" would make 76 + 1 + 11 = 88, so it starts a new line.
        if (synopsis.size() - lineStart + 1 + word.size() > SynopsisWidth) {
            synopsis += '\n';
            lineStart = synopsis.size();
            // As many blanks as the opening is long; the blank added before each word then puts
            // the next option exactly under the first.
            synopsis += std::string(opening.size(), ' ');
        }
        synopsis += ' ';
        synopsis += word;
    }
    synopsis += '\n';
    // Seven blanks, so the name stands under the name on the first line.
    synopsis.append(std::string_view("usage: ").size(), ' ');
    synopsis += text.name;
    // Becomes " | " after the first answer, which gives "--help | --version" without a bar in
    // front. Aliases are not shown.
    const char* separator = " ";
    for (const CommandLineOption& option : Options) {
        if (Takes(option, program) && option.answers) {
            synopsis += separator;
            synopsis += option.name;
            separator = " | ";
        }
    }
    return synopsis + "\n";
}

// The option list: "  --opt ARG" and the help lines from the program's column on.
std::string OptionList(Program program) {
    const ProgramText& text = TextOf(program);
    const std::size_t index = static_cast<std::size_t>(program);
    std::string list;
    for (const CommandLineOption& option : Options) {
        const std::string_view help =
            option.help[index].text[static_cast<std::size_t>(Language::English)];
        // Rows of the other program are left out by their mask, --help and --version by their
        // empty help text.
        if (!Takes(option, program) || help.empty()) {
            continue;
        }
        std::string line = "  " + Spelled(option);
        std::string_view rest = help;
        // One help line per turn. The first is padded after the spelling: "  --paper" has 9
        // characters, so the runner's column 19 takes 10 blanks.
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            // Up to the column, or two blanks after a spelling that reaches it.
            line.append(line.size() + 2 <= text.helpColumn ? text.helpColumn - line.size() : 2,
                        ' ');
            // On the last line end is npos, and substr then takes all that is left.
            line += rest.substr(0, end);
            list += line + "\n";
            // Emptied so that each further help line is padded from the left margin up to the
            // column.
            line.clear();
            // The npos case needs its own branch: npos + 1 wraps to 0, which would take the same
            // text again and never end the loop.
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
    return list;
}

// The row the argument names among the program's options, or nullptr.
const CommandLineOption* Find(Program program, std::string_view arg) {
    // Matches whole spellings only, so "--scale=2" finds no row. The pointer returned lies inside
    // Options; ParseCommandLine relies on that to work out the row's index.
    for (const CommandLineOption& option : Options) {
        // Without the test for an empty alias, an empty argument would match the first row that
        // has none.
        if (Takes(option, program) &&
            (arg == option.name || (!option.alias.empty() && arg == option.alias))) {
            return &option;
        }
    }
    return nullptr;
}

// "de|en" as a message names it: "de or en".
std::string ValueWords(std::string_view argument) {
    std::string words;
    for (const char c : argument) {
        // Only the bar is replaced, so "FILE" and "N" come out as they are.
        words += c == '|' ? std::string(" or ") : std::string(1, c);
    }
    return words;
}

// Whether an argument reads as a long option (--name), never as the runner's KEYS.
bool LooksLikeOption(std::string_view arg) {
    // The length is tested first, so arg[2] exists. "--scal" counts as a mistyped option and is
    // refused, while "--", "-x" and "--1" can still be KEYS. A key script therefore cannot begin
    // with two hyphens and a lower-case letter.
    return arg.size() > 2 && arg.starts_with("--") && arg[2] >= 'a' && arg[2] <= 'z';
}

// Refuses the command line: "NAME: message" and the usage (or the synopsis) on stderr; 2.
int Refuse(Program program, const std::string& message) {
    // The message is always followed by usage text on stderr, which leaves stdout to the answers.
    // The return value is meant to be passed straight on as the exit code.
    const ProgramText& text = TextOf(program);
    const std::string usage = text.synopsisOnRefusal ? Synopsis(program) : UsageText(program);
    std::fputs((std::string(text.name) + ": " + message + "\n" + usage).c_str(), stderr);
    return 2;
}

// Serves an argument that fits nowhere, a repeated option, a second answer, and a missing value in
// a program that does not name it.
int RefuseArgument(Program program, const char* arg) {
    std::string message = "unexpected argument '";
    message += EscapedText(arg);
    message += '\'';
    return Refuse(program, message);
}

} // namespace

// A view of the constant table, valid for the whole run.
std::span<const CommandLineOption> CommandLineOptions() {
    return Options;
}

std::string_view ProgramName(Program program) {
    return TextOf(program).name;
}

// Each part ends with its own line break, so the "\n" between two parts makes a blank line.
std::string UsageText(Program program) {
    const ProgramText& text = TextOf(program);
    return Synopsis(program) + "\n" + std::string(text.intro) + "\n" + OptionList(program) + "\n" +
           std::string(text.outro);
}

// Expects *line in its default state, since keys == nullptr and Answer::None are read as "not
// given yet". After a refusal *line may be partly filled and should not be used.
int ParseCommandLine(Program program, std::string_view version, int argc, char** argv,
                     CommandLine* line) {
    const ProgramText& text = TextOf(program);
    // One flag per row and not per spelling, so -h and --help count as the same option.
    std::vector<bool> given(std::size(Options), false);
    // Starts behind the program's name; with no arguments the loop does not run and only the
    // checks below apply.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const CommandLineOption* option = Find(program, arg);
        if (option == nullptr) {
            // The first argument that is no option becomes KEYS, wherever it stands among the
            // options. A second one finds keys set and is refused.
            if (!text.operand.empty() && line->keys == nullptr && !LooksLikeOption(arg)) {
                line->keys = argv[i];
                continue;
            }
            return RefuseArgument(program, argv[i]);
        }
        const bool takesValue = !option->argument.empty();
        // Only the end of the line counts as a missing value. The next argument is taken whatever
        // it looks like: "--data --paper" names a file "--paper".
        if (takesValue && i + 1 >= argc) {
            // The runner says "--lang needs a value (de or en) after it"; the window program calls
            // the option itself unexpected.
            return text.namesMissingValue
                       ? Refuse(program, std::string(arg) + " needs a value (" +
                                             ValueWords(option->argument) + ") after it")
                       : RefuseArgument(program, argv[i]);
        }
        // Every option once, and one answer at most.
        const std::size_t row = static_cast<std::size_t>(option - Options);
        // The second test covers two different answers: in the window program "--help --version"
        // is refused at --version.
        if (given[row] || (option->answers && line->answer != Answer::None)) {
            return RefuseArgument(program, argv[i]);
        }
        given[row] = true;
        std::string error;
        // ++i steps over the value, so the loop does not read it again as an argument of its own.
        if (!option->take(takesValue ? argv[++i] : nullptr, line, &error)) {
            return Refuse(program, error);
        }
        // The runner answers "--help --bogus" because it stops here, but "--scale 0 --help" is
        // still refused, as the bad value comes first.
        if (option->answers && text.answersAtOnce) {
            break;
        }
    }
    // Answers come before the checks below, so they need neither KEYS nor a valid language.
    if (line->answer == Answer::Version) {
        std::fputs((std::string(text.name) + " " + std::string(version) + "\n").c_str(), stdout);
        return 0;
    }
    if (line->answer == Answer::Help) {
        std::fputs(UsageText(program).c_str(), stdout);
        return 0;
    }
    std::string error;
    // Runs even without --lang, with languageOption still nullptr, because the environment
    // variable may decide and may be refused as well.
    if (!ChooseStartLanguage(line->languageOption, &line->language, &error)) {
        return Refuse(program, error);
    }
    // Tests for a missing argument, not an empty one: KEYS given as "" is accepted here.
    if (!text.operand.empty() && line->keys == nullptr && !line->printData) {
        return Refuse(program, "no " + std::string(text.operand) + " given");
    }
    // Differs from both exit codes returned above, 0 and 2, so the caller can tell "run" from
    // "end".
    return -1;
}
