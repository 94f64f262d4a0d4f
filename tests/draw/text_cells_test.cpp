// Cells of texts for partial redraws: characters counted as cells whatever their UTF-8 length,
// blank and block runs, and the tail of a line after a shared start.
#include "draw/text_cells.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextCells, OneCellPerCharacter) {
    const struct {
        const char* text;
        int cells;
    } rows[] = {{"", 0}, {"Ende", 4}, {"Kurzschluß", 10}, {"[÷] µσ°", 7}, {"██", 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(TextCells(row.text), row.cells);
        EXPECT_EQ(BlankCells(row.text), std::string(static_cast<std::size_t>(row.cells), ' '));
    }
    EXPECT_EQ(BlockCells(3), "███");
    EXPECT_EQ(BlockCells(0), "");
}

TEST(TextCells, TailAfterTheSharedStart) {
    const struct {
        const char* a;
        const char* b;
        int common;
        const char* tailOfA;
    } rows[] = {
        {"[S]     Beschriftung aus", "[S]     Beschriftung an", 22, "                      us"},
        {"[S]     labels off", "[S]     labels on", 16, "                ff"},
        {"Größe ä", "Größe ö", 6, "      ä"}, // the umlauts differ in their second byte
        {"abc", "abc", 3, "   "},
        {"x", "", 0, "x"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.a);
        EXPECT_EQ(CommonCells(row.a, row.b), row.common);
        EXPECT_EQ(CommonCells(row.b, row.a), row.common);
        EXPECT_EQ(TailAfter(row.a, row.common), row.tailOfA);
    }
    EXPECT_EQ(TailAfter("ab", 5), "  ");
}

} // namespace
