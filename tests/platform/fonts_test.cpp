// Sanity of the generated font tables: the bitmap glyphs sit at their code page 437 bytes and
// the stroked font has every character the screens write, inside its cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/fonts.h"
#include "platform/text.h"

namespace {

std::uint8_t Code(const char* utf8) {
    const std::optional<std::string> code = Utf8ToCp437(utf8);
    EXPECT_TRUE(code.has_value() && code->size() == 1);
    return code && !code->empty() ? static_cast<std::uint8_t>((*code)[0]) : 0;
}

std::string Rows(const std::uint8_t* glyph, int height) {
    return std::string(reinterpret_cast<const char*>(glyph), static_cast<std::size_t>(height));
}

TEST(FontsTest, BitmapGlyphsSitAtTheirBytes) {
    EXPECT_NE(Rows(Glyph8x8('A'), 8), std::string(8, '\0'));
    EXPECT_NE(Rows(Glyph8x8('A'), 8), Rows(Glyph8x8('B'), 8));
    EXPECT_NE(Rows(Glyph8x16('A'), 16), std::string(16, '\0'));
    EXPECT_NE(Rows(Glyph8x16('A'), 16), Rows(Glyph8x16('B'), 16));
    EXPECT_NE(Rows(Glyph8x8(0x84), 8), Rows(Glyph8x8('a'), 8)); // ä is not a
    // The symbols of the control bytes: a smiley, and a triangle that is not the arrow.
    EXPECT_NE(Rows(Glyph8x16(0x01), 16), std::string(16, '\0'));
    EXPECT_NE(Rows(Glyph8x8(0x10), 8), Rows(Glyph8x8(0x1A), 8));
    EXPECT_NE(Rows(Glyph8x16(0x10), 16), Rows(Glyph8x16(0x1A), 16));
    for (const std::uint8_t blank : {std::uint8_t{' '}, std::uint8_t{0}}) {
        SCOPED_TRACE(blank);
        EXPECT_EQ(Rows(Glyph8x8(blank), 8), std::string(8, '\0'));
        EXPECT_EQ(Rows(Glyph8x16(blank), 16), std::string(16, '\0'));
    }
}

TEST(FontsTest, BlockAndLineCharactersFillTheirCells) {
    // The full block is all ones; the upper and lower half blocks fill the top and the bottom
    // row and never overlap.
    for (const int height : {8, 16}) {
        SCOPED_TRACE(height);
        const auto glyph = [height](std::uint8_t code) {
            return Rows(height == 8 ? Glyph8x8(code) : Glyph8x16(code), height);
        };
        EXPECT_EQ(glyph(0xDB), std::string(static_cast<std::size_t>(height), '\xFF'));
        const std::string upper = glyph(0xDF);
        const std::string lower = glyph(0xDC);
        EXPECT_EQ(upper.front(), '\xFF');
        EXPECT_EQ(lower.back(), '\xFF');
        for (int row = 0; row < height; ++row) {
            EXPECT_EQ(upper[row] & lower[row], 0) << row;
        }
        // ═ has two full rows and nothing else (not the single line ─); ║ the same non-blank
        // bits in every row.
        const std::string across = glyph(0xCD);
        EXPECT_EQ(std::count(across.begin(), across.end(), '\xFF'), 2);
        EXPECT_EQ(std::count(across.begin(), across.end(), '\0'), height - 2);
        const std::string down = glyph(0xBA);
        EXPECT_NE(down[0], '\0');
        EXPECT_EQ(down, std::string(static_cast<std::size_t>(height), down[0]));
    }
}

TEST(FontsTest, StrokedFontHasTheCharactersOfTheScreens) {
    const std::string ascii = "0123456789-+.,:=()/AZaz";
    for (const char ch : ascii) {
        SCOPED_TRACE(std::string(1, ch));
        const StrokeGlyph& glyph = SmallFontGlyph(static_cast<std::uint8_t>(ch));
        EXPECT_GT(glyph.advance, 0);
        ASSERT_GT(glyph.stepCount, 0);
        EXPECT_FALSE(glyph.steps[0].draw); // every glyph starts by moving the pen
    }
    // Digits share one advance, so columns of numbers line up.
    for (char digit = '1'; digit <= '9'; ++digit) {
        EXPECT_EQ(SmallFontGlyph(static_cast<std::uint8_t>(digit)).advance,
                  SmallFontGlyph('0').advance);
    }
    const StrokeGlyph& blank = SmallFontGlyph(' ');
    EXPECT_GT(blank.advance, 0);
    EXPECT_EQ(blank.stepCount, 0);
    EXPECT_EQ(SmallFontGlyph(0xC9).advance, 0); // box drawing: not in the stroked font
}

// Top of a glyph's ink in font units.
int TopY(const StrokeGlyph& glyph) {
    int top = SmallFontCellHeight();
    for (int i = 0; i < glyph.stepCount; ++i) {
        top = std::min(top, static_cast<int>(glyph.steps[i].y));
    }
    return top;
}

TEST(FontsTest, ComposedLettersAddTheirMarkAboveTheBaseLetter) {
    struct Case {
        const char* letter;
        char base;
    };
    const Case cases[] = {{"ä", 'a'}, {"ö", 'o'}, {"ü", 'u'}, {"Ä", 'A'},
                          {"Ö", 'O'}, {"Ü", 'U'}, {"é", 'e'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        const StrokeGlyph& letter = SmallFontGlyph(Code(c.letter));
        const StrokeGlyph& base = SmallFontGlyph(static_cast<std::uint8_t>(c.base));
        EXPECT_EQ(letter.advance, base.advance);
        EXPECT_GT(letter.stepCount, base.stepCount);
        EXPECT_LT(TopY(letter), TopY(base) - 1);
    }
    for (const char* other : {"ß", "µ", "σ", "°", "±", "Ω"}) {
        SCOPED_TRACE(other);
        EXPECT_GT(SmallFontGlyph(Code(other)).stepCount, 0);
    }
}

TEST(FontsTest, StrokesStayInsideTheCell) {
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const StrokeGlyph& glyph = SmallFontGlyph(static_cast<std::uint8_t>(code));
        for (int i = 0; i < glyph.stepCount; ++i) {
            const StrokeStep step = glyph.steps[i];
            EXPECT_GE(step.x, 0);
            EXPECT_LE(step.x, glyph.advance);
            EXPECT_GE(step.y, 0);
            EXPECT_LE(step.y, SmallFontCellHeight());
        }
    }
}

TEST(FontsTest, CapitalsAreSixPixelsAtTheNaturalScale) {
    const StrokeGlyph& h = SmallFontGlyph('H');
    int bottom = 0;
    for (int i = 0; i < h.stepCount; ++i) {
        bottom = std::max(bottom, static_cast<int>(h.steps[i].y));
    }
    EXPECT_EQ(TopY(h), SmallFontCapTopY());
    EXPECT_EQ(bottom, SmallFontBaselineY());
    EXPECT_NEAR((bottom - TopY(h)) * SmallFontPixelsPerUnit, 6.0, 0.01);
    EXPECT_LT(SmallFontBaselineY(), SmallFontCellHeight());
}

} // namespace
