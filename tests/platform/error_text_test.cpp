// The error reasons' wording is the GNU C library's, whatever the build's C library.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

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

} // namespace
