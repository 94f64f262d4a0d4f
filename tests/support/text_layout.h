// Checks of a screen's English texts against the same screen run in German with the same keys:
// every English text inside the 640 x 480 screen, no two English texts overlapping where the
// German ones do not, every English text landing where the German picture is empty or German
// text stood, no umlaut or sharp s in English, and the text tables' English column in code
// page 437. A text's ink is its cells without leading and trailing blanks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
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

// The cells a text inks: its rectangle less the cells of leading and trailing blanks, where
// every character takes one cell of equal width (the 8 x 8 font); otherwise the whole
// rectangle. A text of blanks alone inks nothing.
inline InkBox InkOf(const DrawnText& t) {
    const std::size_t first = t.text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    InkBox box{false, t.left, t.top, t.right, t.bottom};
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

inline bool HasUmlautOrSharpS(std::string_view text) {
    for (const std::string_view letter : {"ä", "ö", "ü", "Ä", "Ö", "Ü", "ß"}) {
        if (text.find(letter) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// The English run of a key walk against its German run. keepGerman: texts that are data or
// symbols and may keep German letters in English (a data file's own title; "ß" standing for
// beta).
inline void ExpectEnglishLayout(const ScreenRun& german, const ScreenRun& english,
                                const std::set<std::string>& keepGerman = {}) {
    ASSERT_EQ(english.texts.size(), german.texts.size()) << "the runs drew different texts";
    const std::size_t count = english.texts.size();
    std::vector<InkBox> germanInk(count);
    std::vector<InkBox> englishInk(count);
    for (std::size_t i = 0; i < count; ++i) {
        germanInk[i] = InkOf(german.texts[i]);
        englishInk[i] = InkOf(english.texts[i]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const DrawnText& t = english.texts[i];
        SCOPED_TRACE(t.text);
        EXPECT_TRUE(t.left >= 0 && t.top >= 0 && t.right <= ScreenWidth - 1 &&
                    t.bottom <= ScreenHeight - 1)
            << "cells " << t.left << ".." << t.right << " x " << t.top << ".." << t.bottom;
        if (keepGerman.count(t.text) == 0) {
            EXPECT_FALSE(HasUmlautOrSharpS(t.text));
        }
        for (std::size_t j = i + 1; j < count; ++j) {
            if (Overlap(englishInk[i], englishInk[j]) && !Overlap(germanInk[i], germanInk[j])) {
                ADD_FAILURE() << "\"" << t.text << "\" at (" << t.x << ", " << t.y
                              << ") overlaps \"" << english.texts[j].text << "\" at ("
                              << english.texts[j].x << ", " << english.texts[j].y << ")";
            }
        }
    }
    // Where an English text inks beyond every German text, the German picture is empty.
    std::vector<bool> germanText(static_cast<std::size_t>(ScreenWidth * ScreenHeight), false);
    for (const InkBox& g : germanInk) {
        if (g.empty) {
            continue;
        }
        for (int y = std::max(g.top, 0); y <= std::min(g.bottom, ScreenHeight - 1); ++y) {
            for (int x = std::max(g.left, 0); x <= std::min(g.right, ScreenWidth - 1); ++x) {
                germanText[static_cast<std::size_t>(y * ScreenWidth + x)] = true;
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const InkBox& box = englishInk[i];
        if (box.empty || english.texts[i].color == 0) {
            continue;
        }
        int covered = 0;
        for (int y = std::max(box.top, 0); y <= std::min(box.bottom, ScreenHeight - 1); ++y) {
            for (int x = std::max(box.left, 0); x <= std::min(box.right, ScreenWidth - 1); ++x) {
                if (!germanText[static_cast<std::size_t>(y * ScreenWidth + x)] &&
                    german.Pixel(x, y) != 0) {
                    ++covered;
                }
            }
        }
        EXPECT_EQ(covered, 0) << "\"" << english.texts[i].text << "\" at (" << english.texts[i].x
                              << ", " << english.texts[i].y << ") lands on the German picture";
    }
}

// A table's English column: every text present, in code page 437 and free of umlauts and
// sharp s.
inline void ExpectEnglishColumn(const NamedTextTable& table) {
    SCOPED_TRACE(table.name);
    for (const Phrase& phrase : table.rows) {
        const std::string_view english = phrase.text[static_cast<std::size_t>(Language::English)];
        SCOPED_TRACE(english);
        EXPECT_FALSE(english.empty());
        EXPECT_TRUE(Utf8ToCp437(english).has_value());
        EXPECT_FALSE(HasUmlautOrSharpS(english));
    }
}
