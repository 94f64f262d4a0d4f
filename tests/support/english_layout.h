// Checks of a screen's English texts against the same key script run in German: the English
// run draws the same texts in the same order, each inside the 640 x 480 screen, none with an
// umlaut or ß, no two overlapping unless their German counterparts overlap, and none reaching
// over a drawing that the German text leaves free.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/graph.h"
#include "platform/language.h"
#include "support/screen_run.h"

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

inline bool TextsOverlap(const DrawnText& a, const DrawnText& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

inline bool HasGermanLetter(std::string_view text) {
    for (const std::string_view letter : {"ä", "ö", "ü", "Ä", "Ö", "Ü", "ß"}) {
        if (text.find(letter) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// The pixels an English text covers beyond its German counterpart's rectangle hold one colour
// in the German picture: no drawing lies where only the English text reaches.
inline void ExpectFreeBeyondGerman(const ScreenRun& german, const DrawnText& g,
                                   const DrawnText& e) {
    int first = -1;
    for (int y = std::max(e.top, 0); y <= std::min(e.bottom, ScreenHeight - 1); ++y) {
        for (int x = std::max(e.left, 0); x <= std::min(e.right, ScreenWidth - 1); ++x) {
            if (g.left <= x && x <= g.right && g.top <= y && y <= g.bottom) {
                continue;
            }
            const int colour = german.Pixel(x, y);
            if (first < 0) {
                first = colour;
            }
            if (colour != first) {
                ADD_FAILURE() << "\"" << e.text << "\" reaches over a drawing at (" << x << ", "
                              << y << "), beyond \"" << g.text << "\"";
                return;
            }
        }
    }
}

// Every layout rule of the English texts of one script.
inline void ExpectEnglishLayout(const LanguageRuns& runs) {
    const auto& german = runs.german.texts;
    const auto& english = runs.english.texts;
    ASSERT_EQ(english.size(), german.size());
    for (std::size_t i = 0; i < english.size(); ++i) {
        const DrawnText& e = english[i];
        SCOPED_TRACE(testing::Message()
                     << "text " << i << " \"" << e.text << "\" at (" << e.x << ", " << e.y << ")");
        EXPECT_GE(e.left, 0);
        EXPECT_GE(e.top, 0);
        EXPECT_LE(e.right, ScreenWidth - 1);
        EXPECT_LE(e.bottom, ScreenHeight - 1);
        EXPECT_FALSE(HasGermanLetter(e.text));
        ExpectFreeBeyondGerman(runs.german, german[i], e);
        for (std::size_t j = 0; j < i; ++j) {
            if (TextsOverlap(e, english[j]) && !TextsOverlap(german[i], german[j])) {
                ADD_FAILURE() << "overlaps text " << j << " \"" << english[j].text << "\"";
            }
        }
    }
}

// Texts that read the same in both languages (symbols, numbers) stand at the same place.
inline void ExpectSymbolsInPlace(const LanguageRuns& runs) {
    ASSERT_EQ(runs.english.texts.size(), runs.german.texts.size());
    for (std::size_t i = 0; i < runs.english.texts.size(); ++i) {
        const DrawnText& e = runs.english.texts[i];
        const DrawnText& g = runs.german.texts[i];
        if (e.text == g.text) {
            EXPECT_TRUE(e.x == g.x && e.y == g.y)
                << "\"" << e.text << "\" at (" << e.x << ", " << e.y << ") in English, (" << g.x
                << ", " << g.y << ") in German";
        }
    }
}

// Whether two runs left the same picture; on a difference, where the first one lies.
inline testing::AssertionResult SamePicture(const ScreenRun& a, const ScreenRun& b) {
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            if (a.Pixel(x, y) != b.Pixel(x, y)) {
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << "): " << a.Pixel(x, y) << " and "
                       << b.Pixel(x, y);
            }
        }
    }
    return testing::AssertionSuccess();
}
