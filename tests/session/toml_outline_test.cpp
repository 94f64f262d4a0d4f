// The outline of TOML text: the nesting it reaches through headers, dotted keys, arrays and
// inline tables, never fooled by brackets and dots inside strings and comments, and the pairs
// of the tables' own level with their lines and values.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "session/toml_outline.h"

namespace {

// A count of zero gives an empty string. Repeat("a.", 4000) followed by "a" makes a dotted key of
// 4001 parts.
std::string Repeat(const std::string& part, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += part;
    }
    return text;
}

TEST(TomlOutline, CountsEveryLevelOfNesting) {
    // Each part of a header or key counts one level, each open array one more, and a
    // double-bracket header one for its array. Braces add nothing themselves, but the keys inside
    // them do. So "[[a.b]]" with "c = 1" gives 2 + 1 + 1 = 4, and "a = [[1, [2]], {b.c = {d =
    // 1}}]" reaches 5 at d: a, the outer array, b, c, d.
    const struct {
        std::string text;
        std::size_t depth;
    } cases[] = {
        {"", 0},
        {"title = \"x\"\n", 1},
        {"[load_step]\nM = 1.05\n", 2},
        {"[salient_pole]\nUp = [0, 0.5, 1, 1.5]\n", 3},
        {"salient_pole.Up = [0, 0.5, 1, 1.5]\n", 3},
        {"salient_pole = { Up = [0, 1, 2, 3] }\n", 3},
        {"[a.b]\nc = [1]\n", 4},
        {"[[a.b]]\nc = 1\n", 4},
        {"[ a . \"b.c\" . 'd' ]\n", 3},
        {"a = [[1, [2]], {b.c = {d = 1}}]\n", 5},
        {"a = [\n  1, # ]]]\n  [2,\n   3],\n]\n", 3},
        {"a = []\n", 2},
        {"\xEF\xBB\xBF[a.b.c]\n", 3},
        {"[a]\r\nb.c = 1\r\n", 3},
        // Brackets, braces and dots that stand in strings and comments.
        {"a = \"[[[[{{{{.....\"\n", 1},
        {"a = '[[[[ \\' # [[[[\n", 1},
        {"a = \"\"\"\n[[[[\n\\\"\"\"[[[[\n\"\"\"\n", 1},
        {"a = \"\"\"x\"\"\"\"\"\nb = 1\n", 1},
        {"a = '''\n[[[[ ''' \nb = 1\n", 1},
        {"a = ''''' '''''\nb.c = 1\n", 2},
        {"# [[[[[[[[[[ a.b.c.d.e\n", 0},
        {"\"a.b.c.d.e\" = 1\n", 1},
        {"a = 1979-05-27 07:32:00.999\nb = 1.5e3\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The limit of 100 lies far above the deepest case, 5, so the pass reads the whole text.
        // The last argument asks for the pairs: with false the list stays empty, and the depth
        // must be the same either way.
        const TomlOutline outline = OutlineToml(c.text, 100, false);
        EXPECT_EQ(outline.depth, c.depth);
        EXPECT_EQ(outline.tooDeepLine, 0u);
        EXPECT_TRUE(outline.pairs.empty());
        EXPECT_EQ(OutlineToml(c.text, 100, true).depth, c.depth);
    }
}

// The first line that passes the limit, however the nesting is written; the pass stops there,
// at any depth of the text, without recursing.
TEST(TomlOutline, StopsAtTheFirstLineTooDeep) {
    const struct {
        std::string text;
        // Lines count from 1, and 0 means that the limit was not passed.
        std::uint32_t line;
    } cases[] = {
        {"a.b.c.d = 1\n", 0},
        {"a.b.c.d.e = 1\n", 1},
        {"[a.b.c.d]\n", 0},
        {"[a.b.c]\nd = 1\ne.f = 2\n", 3},
        {"[[a.b.c]]\nd = 1\n", 2},
        {std::string("x = 1\n") + Repeat("a.", 4000) + "a = 1\n", 2},
        {std::string("[") + Repeat("a.", 4000) + "a]\n", 1},
        {std::string("[[") + Repeat("a.", 4000) + "a]]\n", 1},
        {std::string("a = ") + Repeat("[", 100000) + "\n", 1},
        {"a = {b = {c = {d = 1}}}\n", 0},
        {"a = {b = {c = {d = {e = 1}}}}\n", 1},
        {"a = [\n[\n[\n[\n1]]]]\n", 4},
        {std::string("a = {") + Repeat("b.", 4000) + "c = 1}\n", 1},
        {std::string("title = \"") + Repeat("a.", 4000) + "\"\n", 0},
    };
    for (const auto& c : cases) {
        // The longest text has over 100000 characters, so the trace shows only its start.
        SCOPED_TRACE(c.text.substr(0, 80));
        const TomlOutline outline = OutlineToml(c.text, 4, false);
        EXPECT_EQ(outline.tooDeepLine, c.line);
        EXPECT_LE(outline.depth, 4u);
    }
}

TEST(TomlOutline, ListsThePairsOfEachTable) {
    // Some values, such as 1,5 and 15 000 and the missing one after Theta, are not valid TOML; the
    // outline must list them all the same. The lines "y = 1" and "q = 1" look like pairs but
    // belong to an inline table and a string, so they are not listed.
    const std::string text = "title = \"a = b\" # c\n"
                             "[induction_model]\n"
                             "Rr = 1,5  # ohm\n"
                             "\"Xs_sigma\" = [1,\n 2]\n"
                             "x = { y = 1 }\n"
                             "[ load_step ]\n"
                             "M.x = 15 000\n"
                             "long = \"\"\"\nq = 1\n\"\"\"\n"
                             "Theta =\n";
    const TomlOutline outline = OutlineToml(text, 8, true);
    const struct {
        std::uint32_t line;
        // The header's parts come first, then the key's own, with quotes taken off: "Xs_sigma"
        // under [induction_model] gives induction_model, Xs_sigma.
        std::vector<std::string_view> path;
        // The value is the raw rest of the pair's first line, with any comment. An array that goes
        // on to the next line shows only "[1,".
        std::string_view value;
    } expected[] = {
        {1, {"title"}, "\"a = b\" # c"},
        {3, {"induction_model", "Rr"}, "1,5  # ohm"},
        {4, {"induction_model", "Xs_sigma"}, "[1,"},
        {6, {"induction_model", "x"}, "{ y = 1 }"},
        {8, {"load_step", "M", "x"}, "15 000"},
        {9, {"load_step", "long"}, "\"\"\""},
        {12, {"load_step", "Theta"}, ""},
    };
    // This must stop the test on a mismatch, because the loop indexes pairs by the expected count
    // and would read past a shorter list.
    ASSERT_EQ(outline.pairs.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(outline.pairs[i].line, expected[i].line);
        EXPECT_EQ(outline.pairs[i].path, expected[i].path);
        EXPECT_EQ(outline.pairs[i].value, expected[i].value);
    }
}

} // namespace
