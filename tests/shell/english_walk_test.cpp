// The English program against the German one: every screen of the walk through all menus and
// demonstrations, in both colour modes, is run in both languages with the same keys. The
// English run draws the same texts in the same order; none of them holds a German word or an
// umlaut (but the winding files' own titles, which are data), none ends past the screen's edge
// where its German counterpart does not, and no two of them overlap where the German two do not.
// The console's lines after each visit hold no German word either.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "platform/text.h"
#include "shell/menu.h"
#include "shell/screens.h"
#include "shell/texts.h"
#include "support/screen_run.h"

namespace {

namespace fs = std::filesystem;

// The visits of the screen list: the tour of every submenu (each entered and left with the
// space bar), then every screen's visits of the long walk (tools/walk-keys.sh) and its further
// English ones; each starts and ends in the main menu.
const std::vector<std::string>& Visits() {
    static const std::vector<std::string> visits = [] {
        std::string tour;
        for (const std::string& path : SubmenuPaths()) {
            tour += path + "{space}";
        }
        std::vector<std::string> found = {tour};
        for (const ScreenRow* row : ScreensInMenuOrder()) {
            found.insert(found.end(), row->walkVisits.begin(), row->walkVisits.end());
            found.insert(found.end(), row->englishVisits.begin(), row->englishVisits.end());
        }
        return found;
    }();
    return visits;
}

bool IsLetter(unsigned char c) {
    return std::isalpha(c) != 0 || c >= 0x80; // UTF-8 bytes of umlauts and ß belong to words
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (IsLetter(static_cast<unsigned char>(c))) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(Lower(word));
            word.clear();
        }
    }
    if (!word.empty()) {
        words.push_back(Lower(word));
    }
    return words;
}

// Words of four letters or more that the German column of some table uses and no English
// column does: finding one in the English program means a text was left untranslated.
const std::set<std::string>& GermanOnlyWords() {
    static const std::set<std::string> words = [] {
        std::set<std::string> german;
        std::set<std::string> english;
        for (const NamedTextTable& table : AllTextTables()) {
            for (const Phrase& phrase : table.rows) {
                for (const std::string& w : Words(phrase.text[0])) {
                    if (w.size() >= 4) {
                        german.insert(w);
                    }
                }
                for (const std::string& w : Words(phrase.text[1])) {
                    english.insert(w);
                }
            }
        }
        std::set<std::string> only;
        std::set_difference(german.begin(), german.end(), english.begin(), english.end(),
                            std::inserter(only, only.end()));
        return only;
    }();
    return words;
}

// The first lines of the winding files: the data sets' own titles, shown as they are.
const std::vector<std::string>& WindingTitles() {
    static const std::vector<std::string> titles = [] {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(fs::path(KV_SOURCE_DIR) / "data")) {
            if (entry.path().extension() != ".DAT") {
                continue;
            }
            std::ifstream in(entry.path(), std::ios::binary);
            std::string line;
            std::getline(in, line);
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
                line.pop_back();
            }
            found.push_back(Cp437TextToUtf8(line));
        }
        return found;
    }();
    return titles;
}

// The text without the winding titles it quotes.
std::string WithoutWindingTitles(std::string text) {
    for (const std::string& title : WindingTitles()) {
        for (std::size_t at = text.find(title); at != std::string::npos; at = text.find(title)) {
            text.erase(at, title.size());
        }
    }
    return text;
}

// What in an English text gives it away as German: an umlaut, ß or a German-only word.
std::string GermanIn(std::string_view shown) {
    const std::string text = WithoutWindingTitles(std::string(shown));
    for (const std::string_view mark : {"ä", "ö", "ü", "Ä", "Ö", "Ü", "ß"}) {
        if (text.find(mark) != std::string::npos) {
            return std::string(mark);
        }
    }
    for (const std::string& w : Words(text)) {
        if (GermanOnlyWords().count(w) != 0) {
            return w;
        }
    }
    return "";
}

bool Blank(const DrawnText& t) {
    return t.text.find_first_not_of(' ') == std::string::npos;
}

bool PastEdge(const DrawnText& t) {
    return t.left < 0 || t.top < 0 || t.right > ScreenWidth - 1 || t.bottom > ScreenHeight - 1;
}

bool Overlap(const DrawnText& a, const DrawnText& b) {
    return a.screen == b.screen && a.left <= b.right && b.left <= a.right && a.top <= b.bottom &&
           b.top <= a.bottom;
}

struct Visit {
    std::vector<DrawnText> texts;
    std::vector<std::string> consoleLines;
};

Visit RunVisit(const std::string& keys, Language language) {
    RunSettings settings;
    settings.openGraphics = false;
    settings.language = language;
    Visit visit;
    ScreenRun run = RunScreen([&] { MainLoop(); }, keys, settings);
    visit.texts = std::move(run.texts);
    std::istringstream console(ConsoleText());
    for (std::string line; std::getline(console, line);) {
        visit.consoleLines.push_back(line);
    }
    return visit;
}

class EnglishWalk : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(fs::path(KV_SOURCE_DIR) / "data"); // the winding files
    }
    void TearDown() override { fs::current_path(previous_); }

  private:
    fs::path previous_;
};

TEST_F(EnglishWalk, EveryScreenSpeaksEnglishWithinTheGermanLayout) {
    for (const bool mono : {false, true}) {
        for (const std::string& visit : Visits()) {
            const std::string keys = (mono ? "0" : "") + visit;
            SCOPED_TRACE("kelvanor-headless --lang en '" + keys + "'");
            const Visit german = RunVisit(keys, Language::German);
            const Visit english = RunVisit(keys, Language::English);
            ASSERT_EQ(english.texts.size(), german.texts.size())
                << "the English run draws another number of texts";
            const std::size_t n = english.texts.size();
            int faults = 0;
            for (std::size_t i = 0; i < n && faults < 10; ++i) {
                const DrawnText& e = english.texts[i];
                const DrawnText& g = german.texts[i];
                const std::string german_word = GermanIn(e.text);
                if (!german_word.empty()) {
                    ADD_FAILURE() << "German '" << german_word << "' in \"" << e.text << "\" at ("
                                  << e.x << ", " << e.y << ")";
                    ++faults;
                }
                if (PastEdge(e) && !PastEdge(g)) {
                    ADD_FAILURE() << "\"" << e.text << "\" at (" << e.x << ", " << e.y
                                  << ") ends past the screen's edge (" << e.right << ", "
                                  << e.bottom << ")";
                    ++faults;
                }
                if (Blank(e)) {
                    continue;
                }
                for (std::size_t j = i + 1; j < n && faults < 10; ++j) {
                    if (Blank(english.texts[j])) {
                        continue;
                    }
                    if (Overlap(e, english.texts[j]) && !Overlap(g, german.texts[j])) {
                        const DrawnText& f = english.texts[j];
                        ADD_FAILURE()
                            << "\"" << e.text << "\" at (" << e.x << ", " << e.y << ") overlaps \""
                            << f.text << "\" at (" << f.x << ", " << f.y << "), where German \""
                            << g.text << "\" and \"" << german.texts[j].text << "\" do not";
                        ++faults;
                    }
                }
            }
            for (const std::string& line : english.consoleLines) {
                const std::string german_word = GermanIn(line);
                EXPECT_EQ(german_word, "") << "console line \"" << line << "\"";
            }
        }
    }
}

// Terms the glossary settles, in every English text of every table: the machine that the
// German calls Phasenschieber is a synchronous condenser (a phase shifter is a transformer in
// English), the largest torque is named for its machine (pull-out or breakdown torque), and
// brackets hold their words without blanks.
TEST(EnglishTexts, KeepToTheGlossary) {
    for (const NamedTextTable& table : AllTextTables()) {
        for (const Phrase& phrase : table.rows) {
            const std::string english = Lower(phrase.text[1]);
            SCOPED_TRACE(std::string(table.name) + ": \"" + std::string(phrase.text[1]) + "\"");
            EXPECT_EQ(english.find("phase shifter"), std::string::npos);
            EXPECT_EQ(english.find("max. torque"), std::string::npos);
            EXPECT_EQ(english.find("( "), std::string::npos);
            EXPECT_EQ(english.find(" )"), std::string::npos);
        }
    }
}

} // namespace
