// The error reasons' wording is the GNU C library's, whatever the build's C library; outside
// text in a message has every control character that could break the line, steer a terminal
// or turn the text's direction written as an escape.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/error_text.h"

namespace {

TEST(ErrorText, EveryReasonAsTheGnuCLibraryWordsIt) {
    int known = 0;
    for (int number = 0; number < 140; ++number) {
        SCOPED_TRACE(number);
        const std::string text = ErrorText(number);
        if (text.starts_with("Unknown error")) {
            EXPECT_EQ(text, "Unknown error " + std::to_string(number));
            continue;
        }
        ++known;
        EXPECT_EQ(text, std::strerror(number));
    }
    EXPECT_GE(known, 40);
    // The ones the WebAssembly build's C library words otherwise.
    EXPECT_STREQ(ErrorText(ENAMETOOLONG), "File name too long");
    EXPECT_STREQ(ErrorText(ELOOP), "Too many levels of symbolic links");
    EXPECT_STREQ(ErrorText(EIO), "Input/output error");
}

TEST(EscapedText, ControlCharactersBecomeEscapesAndTheRestStays) {
    const struct {
        std::string_view text;
        std::string_view shown;
    } cases[] = {
        {"plain/path.toml", "plain/path.toml"},
        {"Übung σ Ω µ – „x“ 漢", "Übung σ Ω µ – „x“ 漢"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {"\x1B[31mred\x07", "\\x1B[31mred\\x07"},
        {std::string_view("nul\0", 4), "nul\\x00"},
        {"del\x7F", "del\\x7F"},
        // C1 controls: the CSI U+009B that some terminals take as ESC [, and NEL U+0085.
        {"\xC2\x9B"
         "31m \xC2\x85",
         "\\u009B31m \\u0085"},
        {"\xC2\xA0nbsp", "\xC2\xA0nbsp"},
        // Direction overrides, isolates, marks and invisible characters.
        {"gpj.\xE2\x80\xAEtxt", "gpj.\\u202Etxt"},
        {"\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD",
         "\\u200E\\u200F\\u202A\\u202B\\u202C\\u202D"},
        {"\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "\\u2066\\u2067\\u2068\\u2069"},
        {"\xE2\x80\x8B\xE2\x80\xA8\xE2\x80\xA9\xEF\xBB\xBF\xD8\x9C",
         "\\u200B\\u2028\\u2029\\uFEFF\\u061C"},
        // Malformed UTF-8 byte by byte: Latin-1, a cut sequence, an overlong form, a surrogate,
        // beyond U+10FFFF.
        {"caf\xE9", "caf\\xE9"},
        {"\xE2\x80", "\\xE2\\x80"},
        {"\xC0\xAF", "\\xC0\\xAF"},
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"back\\slash", "back\\slash"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(EscapedText(c.text), c.shown);
    }
}

} // namespace
