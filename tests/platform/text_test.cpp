// Code page 437 conversion in both directions and the fixed-width number texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/text.h"

namespace {

// Table-driven checks of text conversion between UTF-8 and code page 437, and of numbers formatted
// to a minimum width. Loops run through tables of input and expected text, adding the current case
// to the failure trace before comparing. Conversion to code page 437 reports unusable input
// through an optional without a value, while Cp437OrDie ends the process. The reverse direction
// takes a single byte or a whole text.
struct Cp437Case {
    const char* utf8;
    std::string cp437;
};

TEST(TextTest, Utf8ToCp437MapsTheCharactersOfTheScreens) {
    const Cp437Case cases[] = {
        {"Abc 1.5", "Abc 1.5"},
        {"ä", "\x84"},
        {"ö", "\x94"},
        {"ü", "\x81"},
        {"Ä", "\x8E"},
        {"Ö", "\x99"},
        {"Ü", "\x9A"},
        {"ß", "\xE1"},
        {"µ", "\xE6"}, // micro sign
        {"μ", "\xE6"}, // Greek mu shows the same glyph
        {"σ", "\xE5"},
        {"°", "\xF8"},
        {"÷", "\xF6"},
        {"±", "\xF1"},
        {"╔", "\xC9"},
        {"═", "\xCD"},
        {"╗", "\xBB"},
        {"║", "\xBA"},
        {"╚", "\xC8"},
        {"╝", "\xBC"},
        {"█", "\xDB"},
        {"Läufer", "L\x84ufer"},
        {"Maß 5 µV", "Ma\xE1 5 \xE6V"},
        {"\t\r\n", "\t\r\n"}, // controls pass through
        {"►", "\x10"},        // the VGA symbol of byte 0x10
        {"", ""},
    };
    for (const Cp437Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const std::optional<std::string> converted = Utf8ToCp437(c.utf8);
        // An ASSERT, because the next line reads the optional. The empty text must also give a
        // value, an empty string, since having no value means rejection.
        ASSERT_TRUE(converted.has_value());
        EXPECT_EQ(*converted, c.cp437);
    }
}

TEST(TextTest, Utf8ToCp437RejectsForeignCharactersAndMalformedText) {
    const char* cases[] = {
        "5 €",              // euro sign: not in code page 437
        "ł",                // Polish l with stroke
        "✓",                // check mark
        "\xF0\x9F\x98\x80", // emoji
        "a\xC3",            // truncated two-byte sequence
        "\x80",             // stray continuation byte
        "\xC0\xAF",         // overlong '/'
        "\xED\xA0\x80",     // UTF-16 surrogate
        "\xF4\x90\x80\x80", // beyond U+10FFFF
        "\xFF",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Utf8ToCp437(text).has_value());
    }
}

TEST(TextTest, EveryByteSurvivesTheRoundTrip) {
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const std::string_view utf8 = Cp437ToUtf8(static_cast<std::uint8_t>(code));
        const std::optional<std::string> back = Utf8ToCp437(utf8);
        ASSERT_TRUE(back.has_value());
        // Built with a length of 1 so that code 0 is compared as one zero byte, not as an empty
        // string. Equality for every code also means that no two bytes may share a UTF-8 text.
        EXPECT_EQ(*back, std::string(1, static_cast<char>(code)));
    }
}

TEST(TextTest, Cp437ToUtf8GivesTheCharacters) {
    EXPECT_EQ(Cp437ToUtf8(0x84), "ä");
    EXPECT_EQ(Cp437ToUtf8(0xE1), "ß");
    EXPECT_EQ(Cp437ToUtf8(0xE6), "µ");
    EXPECT_EQ(Cp437ToUtf8(0xC9), "╔");
    EXPECT_EQ(Cp437ToUtf8(0x0A), "\n");
    EXPECT_EQ(Cp437ToUtf8(0x00), std::string_view("\0", 1));
    EXPECT_EQ(Cp437ToUtf8(0xFF), "\u00A0");
    // The e is written \x65 because a hex escape takes in all hex digits that follow it: \xE1e
    // would be read as one escape.
    EXPECT_EQ(Cp437TextToUtf8("Gr\x94\xE1\x65 \xF8"), "Größe °");
}

TEST(TextTest, Cp437OrDieConvertsOrEndsTheProgram) {
    EXPECT_EQ(Cp437OrDie("Ständer"), "St\x84nder");
    // The statement runs in a child process whose error output must match the pattern. The .*
    // spans the euro sign however it is printed.
    EXPECT_DEATH(Cp437OrDie("Preis in €"), "Preis in .*U\\+20AC");
}

struct RealCase {
    Real value;
    int width;
    int decimals;
    const char* text;
};

TEST(TextTest, FormatRealRoundsHalfAwayAndRightAligns) {
    const RealCase cases[] = {
        {3.14159, 6, 2, "  3.14"},
        {0.125, 6, 2, "  0.13"}, // an exact binary half rounds away from zero
        {-0.125, 6, 2, " -0.13"},
        {2.675, 6, 2, "  2.67"}, // 2.675 is stored as 2.67499999...
        {1.005, 6, 2, "  1.00"}, // stored as 1.00499999...
        {2.5, 3, 0, "  3"},
        {-2.5, 3, 0, " -3"},
        {0.5, 1, 0, "1"},
        {0.49999999999999994, 1, 0, "0"},
        {-0.001, 6, 2, " -0.00"}, // negative values keep their sign when rounded to zero
        {-0.4, 2, 0, "-0"},
        {0.0, 6, 2, "  0.00"},
        {-0.0, 5, 1, "  0.0"},   // negative zero is zero
        {9.9951, 5, 2, "10.00"}, // carry into a new digit
        {99.96, 5, 1, "100.0"},  // widened beyond the width
        {123456.789, 6, 2, "123456.79"},
        {1.0, 0, 3, "1.000"},
        {-12.3456, 8, 3, " -12.346"},
        {1500.0, 7, 0, "   1500"},
        {0.000123, 9, 5, "  0.00012"},
        {1e20, 0, 0, "100000000000000000000"},
        {2.4, 3, -1, "  2"}, // negative decimals count as none
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Rounding must follow the stored value, not a scaled one: 2.675 * 100 gives 267.5 in
        // double arithmetic, which would round to 2.68. Likewise 0.49999999999999994 + 0.5 gives
        // 1, so adding a half and cutting would fail the "0" case.
        EXPECT_EQ(FormatReal(c.value, c.width, c.decimals), c.text);
    }
}

TEST(TextTest, FormatRealHandlesHugeAndNonFiniteValues) {
    const std::string huge = FormatReal(1e300, 0, 2);
    EXPECT_EQ(huge.size(), 301u + 3u);
    // Only the leading digits are compared, as the double nearest to 1e300 is not exactly that
    // power of ten.
    EXPECT_EQ(huge.substr(0, 4), "1000");
    EXPECT_EQ(huge.substr(huge.size() - 3), ".00");
    // The largest double is about 1.8e308: 309 digits and the minus sign make 310.
    EXPECT_EQ(FormatReal(-std::numeric_limits<Real>::max(), 0, 0).size(), 310u);
    EXPECT_EQ(FormatReal(std::numeric_limits<Real>::denorm_min(), 8, 3), "   0.000");
    EXPECT_EQ(FormatReal(std::nan(""), 6, 2), "   NaN");
    EXPECT_EQ(FormatReal(std::numeric_limits<Real>::infinity(), 6, 2), "   Inf");
    EXPECT_EQ(FormatReal(-std::numeric_limits<Real>::infinity(), 2, 2), "-Inf");
}

struct IntCase {
    std::int64_t value;
    int width;
    const char* text;
};

TEST(TextTest, FormatIntRightAlignsAndWidens) {
    const IntCase cases[] = {
        {5, 3, "  5"},
        {-12, 2, "-12"},
        {123, 0, "123"},
        {0, 0, "0"},
        {42, 6, "    42"},
        {-7, -3, "-7"},
        {std::numeric_limits<std::int64_t>::min(), 0, "-9223372036854775808"},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A negative width pads nothing, so -7 at width -3 stays "-7". The smallest 64-bit value
        // has no positive counterpart in its type, so formatting it by plain negation would
        // overflow.
        EXPECT_EQ(FormatInt(c.value, c.width), c.text);
    }
}

} // namespace
