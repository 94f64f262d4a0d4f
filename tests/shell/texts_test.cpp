// Every text table of the program: both languages present, English in code page 437 without
// German letters, one name per table; and the menu screens in English: the rows of the German
// screens, every line inside the 80 columns, and no German word on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "platform/text.h"
#include "session/screen.h"
#include "session/settings.h"
#include "shell/menu.h"
#include "shell/texts.h"

namespace {

// The enumerator's value is the index into the phrase's texts, so their order must follow the
// order of Language.
std::string_view German(const Phrase& phrase) {
    return phrase.text[static_cast<std::size_t>(Language::German)];
}
std::string_view English(const Phrase& phrase) {
    return phrase.text[static_cast<std::size_t>(Language::English)];
}

// The words of a text: runs of letters (ASCII and the German letters of code page 437) in
// lower case, German letters kept.
std::vector<std::string> Words(std::string_view text) {
    // In UTF-8 each of these letters takes two bytes, so they are matched as prefixes of the
    // remaining text, not as single chars.
    static const std::vector<std::string_view> germanLetters = {"ä", "ö", "ü", "Ä", "Ö", "Ü", "ß"};
    std::vector<std::string> words;
    std::string word;
    // Letters are counted apart from word.size(), which counts bytes: "für" has 4 bytes but 3
    // letters and is dropped.
    std::size_t letters = 0;
    const auto finish = [&] {
        if (letters >= 4) {
            words.push_back(word);
        }
        word.clear();
        letters = 0;
    };
    // There is no step in the loop header: each branch advances i itself, by one byte or by the
    // whole German letter. A new branch must do the same or the loop never ends.
    for (std::size_t i = 0; i < text.size();) {
        const char ch = text[i];
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
            // Only ASCII letters are lowered; a capital "Ä" stays as it is. Words are therefore
            // comparable only when both sides have come through this function.
            word += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
            ++letters;
            ++i;
            continue;
        }
        const auto german =
            std::find_if(germanLetters.begin(), germanLetters.end(), [&](std::string_view letter) {
                return text.substr(i).starts_with(letter);
            });
        if (german != germanLetters.end()) {
            word += *german;
            ++letters;
            i += german->size();
            continue;
        }
        // Any other byte ends the word, digits included, so "DAHL1" gives "dahl". Several
        // separators in a row do no harm, because the letter count is then 0 and nothing is
        // stored.
        finish();
        ++i;
    }
    // A text that ends in a letter has no separator after it; without this call its last word
    // would be lost.
    finish();
    return words;
}

// The words of 4 letters or more that German texts use and no English text does.
std::set<std::string> GermanOnlyWords() {
    // Both sets are filled from all tables before they are compared, so a word that is English in
    // one table is not held to be German because of another table.
    std::set<std::string> german;
    std::set<std::string> english;
    for (const NamedTextTable& table : AllTextTables()) {
        for (const Phrase& phrase : table.rows) {
            for (const std::string& word : Words(German(phrase))) {
                german.insert(word);
            }
            for (const std::string& word : Words(English(phrase))) {
                english.insert(word);
            }
        }
    }
    std::set<std::string> only;
    for (const std::string& word : german) {
        if (english.count(word) == 0) {
            only.insert(word);
        }
    }
    return only;
}

TEST(TextTables, EveryTableHasAUniqueNameAndRows) {
    const std::vector<NamedTextTable> tables = AllTextTables();
    std::set<std::string_view> names;
    for (const NamedTextTable& table : tables) {
        SCOPED_TRACE(table.name);
        EXPECT_FALSE(table.name.empty());
        EXPECT_FALSE(table.rows.empty());
        EXPECT_TRUE(names.insert(table.name).second) << "a second table of this name";
    }
    // Every module with texts has its table among them.
    for (const std::string_view name :
         {"menu", "screen", "export", "platform", "winding_file", "dc_machine", "rotating_field",
          "phase_shifter", "winding_screen", "workbench", "induction_screen", "doubly_fed_screen",
          "salient_pole_screen", "synchronous_model", "induction_model", "phasor_diagram",
          "load_step_screen", "help_sheet", "key_help"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(names.count(name), 1u);
    }
}

TEST(TextTables, EveryRowHasItsEnglishInCodePage437WithoutGermanLetters) {
    for (const NamedTextTable& table : AllTextTables()) {
        for (std::size_t row = 0; row < table.rows.size(); ++row) {
            const Phrase& phrase = table.rows[row];
            SCOPED_TRACE(std::string(table.name) + " row " + std::to_string(row) + ": " +
                         std::string(German(phrase)));
            const std::string_view english = English(phrase);
            // An empty German text may have an empty English one; a German text with content may
            // not.
            if (!German(phrase).empty()) {
                EXPECT_FALSE(english.empty());
            }
            EXPECT_TRUE(Utf8ToCp437(German(phrase)).has_value());
            EXPECT_TRUE(Utf8ToCp437(english).has_value()) << english;
            // Code page 437 has these letters, so the conversion above succeeds with them and they
            // need a search of their own.
            for (const std::string_view letter : {"ä", "ö", "ü", "Ä", "Ö", "Ü", "ß"}) {
                EXPECT_EQ(english.find(letter), std::string_view::npos) << english;
            }
        }
    }
}

TEST(TextTables, WordsOfTheTexts) {
    // The cases cover the length limit ("der", "die", "Xd" and "DAT" fall out), German letters
    // inside and at the end of a word, and a digit as a separator.
    const struct {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"     [SPACE]  Eingangsmenue", {"space", "eingangsmenue"}},
        {"Zeigerdiagramm der Ströme ( Sonderfall Xd = Xq )",
         {"zeigerdiagramm", "ströme", "sonderfall"}},
        {"Stromfluß durch die Spulen", {"stromfluß", "durch", "spulen"}},
        {"DAHL1.DAT: Datei", {"dahl", "datei"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Words(c.text), c.words);
    }
}

// ---- The menu screens in English ----------------------------------------------------------

struct MenuPath {
    const char* name;
    // One character is one key: "413" presses 4, then 1, then 3. The empty string stays on the
    // main menu.
    const char* keys; // from program start
};

const MenuPath menuPaths[] = {
    {"main", ""},
    {"main, black-and-white", "0"},
    {"dc machine", "1"},
    {"rotating field", "2"},
    {"induction machine", "3"},
    {"single-fed", "31"},
    {"doubly-fed", "32"},
    {"synchronous machine", "4"},
    {"cylindrical rotor", "41"},
    {"load step", "413"},
    {"salient pole", "42"},
    {"winding", "5"},
};

// The console's 25 rows after the keys, in the language.
std::vector<std::string> MenuRows(const std::string& keys, Language language) {
    InstallHeadlessBackend();
    SetLanguage(language);
    ResetGraphics();
    ResetConsole();
    SetMonoMode(false);
    std::string error;
    EXPECT_TRUE(AppendKeyScript(keys, &error)) << error;
    EXPECT_EQ(RunProgram(MainLoop), 0);
    std::vector<std::string> rows;
    const std::string text = ConsoleText();
    std::size_t from = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', from)) {
        rows.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    ResetLanguage();
    return rows;
}

// The file that the winding screen names below its slot strip, at (120, 385), after the keys,
// run in the data folder in the language; "" when no winding screen ran.
std::string WindingFileShown(const std::string& keys, Language language) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(KV_SOURCE_DIR) / "data");
    InstallHeadlessBackend();
    SetLanguage(language);
    ResetGraphics();
    ResetConsole();
    SetTextLogging(true);
    std::string error;
    EXPECT_TRUE(AppendKeyScript(keys, &error)) << error;
    EXPECT_EQ(RunProgram(MainLoop), 0);
    std::string shown;
    for (const DrawnText& t : DrawnTexts()) {
        if (t.x == 120 && t.y == 385) {
            shown = t.text;
        }
    }
    SetTextLogging(false);
    ResetLanguage();
    std::filesystem::current_path(previous);
    return shown;
}

bool BlankRow(const std::string& row) {
    return row.find_first_not_of(' ') == std::string::npos;
}

// How many columns a row's text takes: up to its last character that is not a blank.
std::size_t UsedColumns(const std::string& row) {
    std::size_t columns = 0;
    std::size_t count = 0;
    for (const char ch : row) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so a frame
        // character of three bytes counts as one column. The row "  ä " has count 4 and gives 3
        // used columns.
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
            ++count;
            if (ch != ' ') {
                columns = count;
            }
        }
    }
    return columns;
}

TEST(EnglishMenus, EveryScreenHasTheRowsOfTheGermanOneWithinTheConsole) {
    for (const MenuPath& path : menuPaths) {
        SCOPED_TRACE(path.name);
        const std::vector<std::string> german = MenuRows(path.keys, Language::German);
        const std::vector<std::string> english = MenuRows(path.keys, Language::English);
        // The loops below index both vectors with the same row number, so a difference in size
        // must end the test here.
        ASSERT_EQ(german.size(), static_cast<std::size_t>(ConsoleRows));
        ASSERT_EQ(english.size(), german.size());
        for (std::size_t row = 0; row < german.size(); ++row) {
            SCOPED_TRACE("row " + std::to_string(row) + ": " + english[row]);
            EXPECT_EQ(BlankRow(english[row]), BlankRow(german[row]));
            // The comparison is strict: with 80 columns a text may use 79, and the last one stays
            // blank.
            EXPECT_LT(UsedColumns(english[row]), static_cast<std::size_t>(ConsoleColumns));
        }
        // Keys stand where the German has them.
        for (std::size_t row = 0; row < german.size(); ++row) {
            const std::size_t key = german[row].find('[');
            if (key != std::string::npos) {
                SCOPED_TRACE("row " + std::to_string(row));
                const std::size_t close = german[row].find(']', key);
                // The prefix runs from the row's start through the bracket, so it fixes the key's
                // name and its column together, as in "     [SPACE]".
                EXPECT_EQ(english[row].substr(0, close + 1), german[row].substr(0, close + 1));
            }
        }
    }
}

TEST(EnglishMenus, NoGermanWordOnAnEnglishScreen) {
    const std::set<std::string> germanOnly = GermanOnlyWords();
    // The set is built from the German texts: the menus' words are in it.
    for (const char* word : {"eingangsmenue", "asynchronmaschine", "datensatz", "ende"}) {
        // An empty set would let the loop below pass without checking anything. "ende" also holds
        // the limit of 4 letters in place.
        SCOPED_TRACE(word);
        EXPECT_EQ(germanOnly.count(word), 1u);
    }
    for (const MenuPath& path : menuPaths) {
        SCOPED_TRACE(path.name);
        for (const std::string& row : MenuRows(path.keys, Language::English)) {
            for (const std::string& word : Words(row)) {
                EXPECT_EQ(germanOnly.count(word), 0u) << word << " in: " << row;
            }
        }
    }
}

TEST(EnglishMenus, MainMenuAndWindingMenuWords) {
    const std::vector<std::string> main = MenuRows("", Language::English);
    EXPECT_EQ(main[1], "   ╔═════════╗    Principles of Electrical Power Engineering" +
                           std::string(20, ' '));
    EXPECT_EQ(main[5].substr(0, 27), "                  Main menu");
    EXPECT_EQ(main[13].substr(0, 37), "       [0]    Black-and-white display");
    EXPECT_EQ(main[16].substr(0, 18), "     [SPACE]  QUIT");
    EXPECT_EQ(MenuRows("0", Language::English)[13].substr(0, 28), "       [0]    Colour display");
    const std::vector<std::string> winding = MenuRows("5", Language::English);
    EXPECT_EQ(winding[9].substr(0, 41), "       Which data set do you want to use?");
    // The space bar returns to the main menu there too, as the line says in English.
    EXPECT_EQ(winding[18], "     [SPACE]  Main menu" + std::string(57, ' '));
    EXPECT_EQ(MenuRows("1", Language::English)[13].substr(0, 23), "     [SPACE]  Main menu");
    // Entries begin with a capital, the condenser is named for its operation, and brackets
    // hold their words without blanks.
    const std::vector<std::string> induction = MenuRows("3", Language::English);
    EXPECT_EQ(induction[8].substr(0, 42), "       [1]    Singly-fed induction machine");
    EXPECT_EQ(induction[9].substr(0, 42), "       [2]    Doubly-fed induction machine");
    EXPECT_EQ(MenuRows("41", Language::English)[8].substr(0, 70),
              "       [1]    Phasor diagram for operation as a synchronous condenser ");
    EXPECT_EQ(MenuRows("42", Language::English)[9].substr(0, 67),
              "       [2]    Phasor diagram of the currents (special case Xd = Xq)");
}

// The keys do the same in English: the space bar in a submenu brings back the main menu, the
// winding menu's keys choose the same files.
TEST(EnglishMenus, KeysDoWhatTheyDoInGerman) {
    EXPECT_EQ(MenuRows("4 ", Language::English), MenuRows("", Language::English));
    EXPECT_EQ(MenuRows("41 2", Language::English), MenuRows("2", Language::English));
    EXPECT_EQ(MenuRows("00", Language::English), MenuRows("", Language::English));
    EXPECT_EQ(WindingFileShown("57", Language::English), "");
    EXPECT_EQ(WindingFileShown("52", Language::English), "DAHL2.DAT");
}

TEST(EnglishMenus, GraphicsErrorMessage) {
    // MenuRows installs a backend with default options, so this test sets up its own run with
    // graphics switched off.
    HeadlessOptions options;
    options.noGraphics = true;
    InstallHeadlessBackend(options);
    SetLanguage(Language::English);
    ResetConsole();
    std::string error;
    ASSERT_TRUE(AppendKeyScript("11x{enter}", &error)) << error;
    EXPECT_EQ(RunProgram(MainLoop), 0);
    std::string row;
    for (int column = 0; column < ConsoleColumns; ++column) {
        // The cells are read directly, one byte per column; the expected words are plain ASCII and
        // need no conversion to UTF-8.
        row += static_cast<char>(GetCell(19, column).ch);
    }
    EXPECT_EQ(row.substr(0, 18), "Graphics error : -");
    ResetLanguage();
}

} // namespace
