// Every string literal that the shell and the drawing toolkit write to the console or the
// graphics screen exists in code page 437.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text.h"

namespace {

// The contents of the "..." literals of a C++ source, #include lines left out.
std::vector<std::string> StringLiterals(const std::string& source) {
    std::vector<std::string> literals;
    std::istringstream lines(source);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("#include", 0) == 0) {
            continue;
        }
        std::size_t i = 0;
        while ((i = line.find('"', i)) != std::string::npos) {
            // A character literal '"' is no string.
            if (i > 0 && line[i - 1] == '\'') {
                ++i;
                continue;
            }
            std::string literal;
            std::size_t j = i + 1;
            while (j < line.size() && line[j] != '"') {
                if (line[j] == '\\' && j + 1 < line.size()) {
                    literal += line[j + 1] == 'n' ? '\n' : line[j + 1];
                    j += 2;
                    continue;
                }
                literal += line[j++];
            }
            literals.push_back(literal);
            i = j + 1;
        }
    }
    return literals;
}

TEST(Literals, EveryShellAndToolkitTextHasItsCodePage437Form) {
    const char* files[] = {"src/shell/menu.cpp",      "src/shell/menu.h",
                           "src/session/screen.cpp",  "src/draw/lines.cpp",
                           "src/draw/chart.cpp",      "src/draw/complex.cpp",
                           "src/session/settings.cpp"};
    bool sawUmlaut = false;
    for (const char* file : files) {
        SCOPED_TRACE(file);
        std::ifstream in(std::string(KV_SOURCE_DIR) + "/" + file);
        ASSERT_TRUE(in) << "cannot read " << file;
        std::stringstream text;
        text << in.rdbuf();
        for (const std::string& literal : StringLiterals(text.str())) {
            SCOPED_TRACE(literal);
            const auto cp437 = Utf8ToCp437(literal);
            ASSERT_TRUE(cp437.has_value());
            sawUmlaut = sawUmlaut || literal.find("ö") != std::string::npos;
        }
    }
    // The menus were found: their umlauts are among the literals.
    EXPECT_TRUE(sawUmlaut);
}

TEST(Literals, BoxDrawingAndGermanLettersMapToTheirCodePage437Bytes) {
    const auto box = Utf8ToCp437("╔═╗║╚╝ßäöü");
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(*box, "\xC9\xCD\xBB\xBA\xC8\xBC\xE1\x84\x94\x81");
}

} // namespace
