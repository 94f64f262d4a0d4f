// The text console: teletype writing, wrapping, scrolling, colours, and its text and colour
// dumps.
#include <gtest/gtest.h>

#include "platform/backend_headless.h"
#include "platform/console.h"

namespace {

// Drives the console through its own calls on the headless backend and reads the result back cell
// by cell or through the dumps. The backend is installed again before each test. Tests that count
// on a blank screen with the cursor at the top left call ClrScr first.
class ConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override { InstallHeadlessBackend(); }

    static std::string Row(int row) {
        std::string text;
        for (int column = 0; column < ConsoleColumns; ++column) {
            text += static_cast<char>(GetCell(row, column).ch);
        }
        return text;
    }
};

TEST_F(ConsoleTest, WritesAndBreaksLines) {
    TextColor(14);
    Writeln("ab");
    TextColor(3);
    Write("cd");
    EXPECT_EQ(Row(0).substr(0, 3), "ab ");
    EXPECT_EQ(Row(1).substr(0, 3), "cd ");
    EXPECT_EQ(GetCell(0, 0).color, 14);
    EXPECT_EQ(GetCell(1, 1).color, 3);
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(CursorColumn(), 2);
}

TEST_F(ConsoleTest, ClrScrFillsWithTheTextColour) {
    TextColor(5);
    ClrScr();
    EXPECT_EQ(GetCell(24, 79).color, 5);
    EXPECT_EQ(GetCell(24, 79).ch, ' ');
    EXPECT_EQ(CursorRow(), 0);
    EXPECT_EQ(CursorColumn(), 0);
}

// The 85 characters fill row 0 and put five into row 1, so the 22 numbers take rows 2 to 23 and
// "last" lands on row 24.
TEST_F(ConsoleTest, WrapsAtColumn80AndScrollsAtTheBottom) {
    ClrScr();
    Writeln(std::string(85, 'x'));
    EXPECT_EQ(Row(1).substr(0, 6), "xxxxx ");
    for (int i = 0; i < 22; ++i) {
        Writeln(std::to_string(i));
    }
    EXPECT_EQ(CursorRow(), 24);
    Writeln("last");
    // The line break after the last line scrolled everything up by one.
    EXPECT_EQ(Row(0).substr(0, 6), "xxxxx ");
    EXPECT_EQ(Row(1).substr(0, 2), "0 ");
    EXPECT_EQ(Row(22).substr(0, 3), "21 ");
    EXPECT_EQ(Row(23).substr(0, 5), "last ");
    EXPECT_EQ(Row(24), std::string(80, ' '));
    EXPECT_EQ(CursorRow(), 24);
}

TEST_F(ConsoleTest, WritingTheLastCellScrollsAtOnce) {
    ClrScr();
    for (int i = 0; i < 24; ++i) {
        Writeln();
    }
    // The 80th character scrolls without waiting for another one, so the full row is found on row
    // 23.
    Write(std::string(80, 'y'));
    EXPECT_EQ(Row(23), std::string(80, 'y'));
    EXPECT_EQ(CursorRow(), 24);
    EXPECT_EQ(CursorColumn(), 0);
}

TEST_F(ConsoleTest, CodePage437TextAndDumps) {
    ClrScr();
    TextColor(11);
    Write("╔═╗ Größe µ°");
    const std::string text = ConsoleText();
    // Twelve characters take twelve cells, however many UTF-8 bytes each has, and 68 spaces fill
    // the row to 80.
    EXPECT_EQ(text.substr(0, text.find('\n')), "╔═╗ Größe µ°" + std::string(68, ' '));
    EXPECT_EQ(GetCell(0, 0).ch, 0xC9);
    EXPECT_EQ(GetCell(0, 6).ch, 0x94); // ö
    const std::string colors = ConsoleColors();
    EXPECT_EQ(colors.substr(0, 13), "bbbbbbbbbbbb7"); // the rest keeps the colour of ClrScr
    // 25 rows of 80 colour digits, each row with its line break.
    EXPECT_EQ(colors.size(), 25u * 81u);
}

TEST_F(ConsoleTest, Numbers) {
    ClrScr();
    WriteInt(42, 6);
    // As a double, -1.005 lies slightly nearer to zero, so two decimals give -1.00.
    WriteReal(-1.005, 8, 2);
    EXPECT_EQ(Row(0).substr(0, 14), "    42   -1.00");
}

} // namespace
