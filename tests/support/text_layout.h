// Checks of a screen's English texts against the same screen run in German with the same keys:
// the same texts in the same order, every English text inside the 640 x 480 screen, no umlaut or
// sharp s in English, no two English texts overlapping where the German ones do not (neither by
// their cells nor by their ink), every English text landing where the German picture is empty or
// German text stood and reaching over no drawing beyond its German counterpart, texts that read
// the same in both languages standing at the same places, and the text tables' English column in
// code page 437 with the German keys. A text's ink is its cells without leading and trailing
// blanks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graph.h"
#include "platform/language.h"
#include "platform/text.h"
#include "support/screen_run.h"

struct InkBox {
    bool empty = true;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

inline int CharacterCount(std::string_view text) {
    int count = 0;
    for (const char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// All the cells a text occupies, blanks included.
inline InkBox CellsOf(const DrawnText& t) {
    return {false, t.left, t.top, t.right, t.bottom};
}

// The cells a text inks: its rectangle less the cells of leading and trailing blanks, where
// every character takes one cell of equal width (the 8 x 8 font); otherwise the whole
// rectangle. A text of blanks alone inks nothing.
inline InkBox InkOf(const DrawnText& t) {
    const std::size_t first = t.text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    InkBox box = CellsOf(t);
    const int cells = CharacterCount(t.text);
    const int width = t.right - t.left + 1;
    if (cells > 0 && width % cells == 0 && (width / cells) % 8 == 0) {
        const int cell = width / cells;
        const std::size_t last = t.text.find_last_not_of(' ');
        box.left = t.left + cell * static_cast<int>(first);
        box.right = t.right - cell * static_cast<int>(t.text.size() - 1 - last);
    }
    return box;
}

inline bool Overlap(const InkBox& a, const InkBox& b) {
    return !a.empty && !b.empty && a.left <= b.right && b.left <= a.right && a.top <= b.bottom &&
           b.top <= a.bottom;
}

inline bool Inside(const InkBox& box) {
    return box.left >= 0 && box.top >= 0 && box.right <= ScreenWidth - 1 &&
           box.bottom <= ScreenHeight - 1;
}

inline bool HasUmlautOrSharpS(std::string_view text) {
    for (const std::string_view letter : {"ä", "ö", "ü", "Ä", "Ö", "Ü", "ß"}) {
        if (text.find(letter) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

inline std::string Where(const DrawnText& t) {
    return "\"" + t.text + "\" at (" + std::to_string(t.x) + ", " + std::to_string(t.y) + ")";
}

struct LanguageRuns {
    ScreenRun german;
    ScreenRun english;
};

// The script run once in each language with the same settings.
inline LanguageRuns RunInBothLanguages(const std::function<void()>& screen, std::string_view script,
                                       RunSettings settings) {
    LanguageRuns runs;
    settings.language = Language::German;
    runs.german = RunScreen(screen, script, settings);
    settings.language = Language::English;
    runs.english = RunScreen(screen, script, settings);
    return runs;
}

// Where the checks of an English run may be lighter for a screen.
struct LayoutRules {
    // Texts that are data and may keep German letters in English (a data file's own title).
    std::set<std::string> keepGerman{};
    // The texts stand on a panel of one colour: under an English text's ink beyond the German
    // texts the German picture is of one colour, not necessarily empty.
    bool onPanel = false;
    // An English text's cells may reach over the ink of other German texts (words it replaces
    // in place), not only over its German counterpart's cells.
    bool overGermanTexts = false;
};

// Which pixels of the screen the ink of the run's texts covers.
inline std::vector<bool> TextInk(const ScreenRun& run) {
    std::vector<bool> ink(static_cast<std::size_t>(ScreenWidth * ScreenHeight), false);
    for (const DrawnText& t : run.texts) {
        const InkBox box = InkOf(t);
        if (box.empty) {
            continue;
        }
        for (int y = std::max(box.top, 0); y <= std::min(box.bottom, ScreenHeight - 1); ++y) {
            for (int x = std::max(box.left, 0); x <= std::min(box.right, ScreenWidth - 1); ++x) {
                ink[static_cast<std::size_t>(y * ScreenWidth + x)] = true;
            }
        }
    }
    return ink;
}

// The pixels an English text covers beyond its German counterpart's cells (and, where allowed,
// beyond the German texts' ink) hold one colour in the German picture: no drawing lies where only
// the English text reaches.
inline void ExpectFreeBeyondGerman(const ScreenRun& german, const std::vector<bool>& germanInk,
                                   const DrawnText& g, const DrawnText& e, bool overGermanTexts) {
    int first = -1;
    for (int y = std::max(e.top, 0); y <= std::min(e.bottom, ScreenHeight - 1); ++y) {
        for (int x = std::max(e.left, 0); x <= std::min(e.right, ScreenWidth - 1); ++x) {
            if ((g.left <= x && x <= g.right && g.top <= y && y <= g.bottom) ||
                (overGermanTexts && germanInk[static_cast<std::size_t>(y * ScreenWidth + x)])) {
                continue;
            }
            const int colour = german.Pixel(x, y);
            if (first < 0) {
                first = colour;
            }
            if (colour != first) {
                ADD_FAILURE() << Where(e) << " reaches over a drawing at (" << x << ", " << y
                              << "), beyond \"" << g.text << "\"";
                return;
            }
        }
    }
}

// Where an English text inks beyond every German text, the German picture is empty (or, on a
// panel, of one colour); texts drawn in black erase and are passed over.
inline void ExpectInkOnEmptyPicture(const ScreenRun& german, const std::vector<bool>& germanInk,
                                    const DrawnText& e, bool onPanel) {
    const InkBox box = InkOf(e);
    if (box.empty || e.color == 0) {
        return;
    }
    int background = onPanel ? -1 : 0;
    int covered = 0;
    for (int y = std::max(box.top, 0); y <= std::min(box.bottom, ScreenHeight - 1); ++y) {
        for (int x = std::max(box.left, 0); x <= std::min(box.right, ScreenWidth - 1); ++x) {
            if (germanInk[static_cast<std::size_t>(y * ScreenWidth + x)]) {
                continue;
            }
            const int colour = german.Pixel(x, y);
            if (background < 0) {
                background = colour;
            }
            covered += colour != background ? 1 : 0;
        }
    }
    EXPECT_EQ(covered, 0) << Where(e) << " lands on the German picture";
}

// Every layout rule of the English run of a key walk against its German run.
inline void ExpectEnglishLayout(const ScreenRun& german, const ScreenRun& english,
                                const LayoutRules& rules = {}) {
    const std::vector<DrawnText>& de = german.texts;
    const std::vector<DrawnText>& en = english.texts;
    ASSERT_EQ(en.size(), de.size()) << "the runs drew different texts";
    const std::vector<bool> germanInk = TextInk(german);
    for (std::size_t i = 0; i < en.size(); ++i) {
        const DrawnText& e = en[i];
        SCOPED_TRACE(testing::Message() << "text " << i << " " << Where(e));
        EXPECT_TRUE(Inside(CellsOf(e)))
            << "cells " << e.left << ".." << e.right << " x " << e.top << ".." << e.bottom;
        if (rules.keepGerman.count(e.text) == 0) {
            EXPECT_FALSE(HasUmlautOrSharpS(e.text));
        }
        // Texts that read the same in both languages (symbols, numbers) are placed by the
        // widths of their neighbours and find the same places.
        if (e.text == de[i].text) {
            EXPECT_TRUE(e.x == de[i].x && e.y == de[i].y)
                << "in German at (" << de[i].x << ", " << de[i].y << ")";
        }
        ExpectFreeBeyondGerman(german, germanInk, de[i], e, rules.overGermanTexts);
        ExpectInkOnEmptyPicture(german, germanInk, e, rules.onPanel);
        for (std::size_t j = i + 1; j < en.size(); ++j) {
            if ((Overlap(CellsOf(e), CellsOf(en[j])) && !Overlap(CellsOf(de[i]), CellsOf(de[j]))) ||
                (Overlap(InkOf(e), InkOf(en[j])) && !Overlap(InkOf(de[i]), InkOf(de[j])))) {
                ADD_FAILURE() << "overlaps text " << j << " " << Where(en[j]);
            }
        }
    }
}

inline void ExpectEnglishLayout(const LanguageRuns& runs, const LayoutRules& rules = {}) {
    ExpectEnglishLayout(runs.german, runs.english, rules);
}

// The bracketed keys of a text, in order.
inline std::vector<std::string_view> BracketedKeys(std::string_view text) {
    std::vector<std::string_view> found;
    for (std::size_t at = text.find('['); at != std::string_view::npos;
         at = text.find('[', at + 1)) {
        found.push_back(text.substr(at, text.find(']', at) - at + 1));
    }
    return found;
}

// A table's English column: every text present, in code page 437, free of umlauts and sharp s,
// and showing the same bracketed keys as its German text.
inline void ExpectEnglishColumn(const NamedTextTable& table) {
    SCOPED_TRACE(table.name);
    for (const Phrase& phrase : table.rows) {
        const std::string_view german = phrase.text[static_cast<std::size_t>(Language::German)];
        const std::string_view english = phrase.text[static_cast<std::size_t>(Language::English)];
        SCOPED_TRACE(english);
        EXPECT_FALSE(english.empty());
        EXPECT_TRUE(Utf8ToCp437(english).has_value());
        EXPECT_FALSE(HasUmlautOrSharpS(english));
        EXPECT_EQ(BracketedKeys(english), BracketedKeys(german));
    }
}

// Whether two runs left the same picture in the rectangle (inclusive; the whole screen unless
// given); on a difference, where the first one lies.
inline testing::AssertionResult SamePicture(const ScreenRun& a, const ScreenRun& b, int left = 0,
                                            int top = 0, int right = ScreenWidth - 1,
                                            int bottom = ScreenHeight - 1) {
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if (a.Pixel(x, y) != b.Pixel(x, y)) {
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << "): " << a.Pixel(x, y) << " and "
                       << b.Pixel(x, y);
            }
        }
    }
    return testing::AssertionSuccess();
}
