// The text console: teletype writing, wrapping, scrolling, colours, and its text and colour
// dumps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/console.h"
#include "platform/language.h"
#include "platform/text.h"

namespace {

// Drives the console through its own calls and reads the result back from single cells, the cursor
// and the two dumps. Each fixture test starts on a newly installed headless backend, and those
// that write without ClrScr rely on it for a blank screen with the cursor at the top left. The
// wrapping of outside text is checked on the returned lines alone, then once more on the screen,
// where a waiting key must be pushed before the message is shown.
class ConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override { InstallHeadlessBackend(); }

    // Gives one code page 437 byte per cell, so a row is 80 bytes long whatever it shows. Text
    // beyond ASCII has to go through Cp437TextToUtf8 before it is compared with a literal.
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
    // Row 24, column 79 is the bottom right corner, the last cell a fill reaches.
    EXPECT_EQ(GetCell(24, 79).color, 5);
    EXPECT_EQ(GetCell(24, 79).ch, ' ');
    EXPECT_EQ(CursorRow(), 0);
    EXPECT_EQ(CursorColumn(), 0);
}

TEST_F(ConsoleTest, WrapsAtColumn80AndScrollsAtTheBottom) {
    ClrScr();
    // 80 of the 85 characters fill row 0 and five go to row 1; the line break then leaves the
    // cursor on row 2.
    Writeln(std::string(85, 'x'));
    EXPECT_EQ(Row(1).substr(0, 6), "xxxxx ");
    // The 22 numbers take rows 2 to 23, so the cursor reaches the last row without any scrolling
    // yet.
    for (int i = 0; i < 22; ++i) {
        Writeln(std::to_string(i));
    }
    EXPECT_EQ(CursorRow(), 24);
    Writeln("last");
    // The line break after the last line scrolled everything up by one.
    EXPECT_EQ(Row(0).substr(0, 6), "xxxxx ");
    // The 0 was written on row 2 and the 21 on row 23; both stand one row higher now.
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
    // The 24 line breaks led to row 24. Its 80th character scrolls without waiting for another
    // one, so the text is already on row 23.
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
    // The text takes 12 cells, though more bytes in UTF-8; 68 blanks fill the row up to 80.
    EXPECT_EQ(text.substr(0, text.find('\n')), "╔═╗ Größe µ°" + std::string(68, ' '));
    EXPECT_EQ(GetCell(0, 0).ch, 0xC9);
    EXPECT_EQ(GetCell(0, 6).ch, 0x94); // ö
    const std::string colors = ConsoleColors();
    // Colours are dumped as one hexadecimal digit per cell: 11 is b, twelve times.
    EXPECT_EQ(colors.substr(0, 13), "bbbbbbbbbbbb7"); // the rest keeps the colour of ClrScr
    // 25 rows of 80 digits, each with a line end.
    EXPECT_EQ(colors.size(), 25u * 81u);
}

TEST_F(ConsoleTest, Numbers) {
    ClrScr();
    WriteInt(42, 6);
    WriteReal(-1.005, 8, 2);
    // The double nearest to 1.005 lies just below it, so two decimals give 1.00 and not 1.01.
    EXPECT_EQ(Row(0).substr(0, 14), "    42   -1.00");
}

// Outside text on the console: what code page 437 lacks is escaped, words wrap at blanks into
// lines of at most 80 characters, a longer word is cut at column 80, a line break starts a line.
TEST(ConsoleLines, EscapesAndWrapsOutsideText) {
    // 60 + 1 + 70 characters pass 80, so the line breaks between the two words, while 70 + 1 + 1
    // still fit.
    const std::string sixty(60, 'a');
    const std::string seventy(70, 'b');
    const std::string hundred(100, 'c');
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"code page 437 as it is", "Läufer: Xσ = 1,5 Ω, 20 °C", {"Läufer: Xσ = 1,5 Ω, 20 °C"}},
        {"characters it lacks", "Übung \u2013 Ä \U0001F600", {"Übung \\u2013 Ä \\U0001F600"}},
        {"control characters and bytes that are no UTF-8",
         "a\tb\x1B[c \xFF\xC3(",
         {"a\\x09b\\x1B[c \\xFF\\xC3("}},
        {"words wrapped at a blank", sixty + " " + seventy + " x", {sixty, seventy + " x"}},
        {"exactly 80 characters", std::string(79, 'd') + "e", {std::string(79, 'd') + "e"}},
        {"a word longer than a line",
         "x " + hundred,
         {"x", std::string(80, 'c'), std::string(20, 'c')}},
        {"escapes count as the characters they show",
         std::string(75, 'f') + " \u2013",
         {std::string(75, 'f'), "\\u2013"}},
        {"a line break", "first\nsecond", {"first", "second"}},
        {"nothing", "", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // In the escape case 75 + 1 + 6 makes 82, so the escape moves to the next line whole;
        // counted as one character it would have fitted.
        EXPECT_EQ(ConsoleLines(c.text), c.lines);
    }
}

// The message, a blank line and the prompt in the language in force; the key is taken. A message
// longer than the screen is cut after 22 lines, the last ending in "...".
TEST_F(ConsoleTest, MessageUntilKeyShowsTheMessageAndTakesAKey) {
    const struct {
        Language language;
        std::string message;
        // An empty last entry checks that nothing follows the prompt.
        std::vector<std::string> rows; // the console's first rows, trailing blanks left out
    } cases[] = {
        {Language::German,
         "kelvanor: lab\u2013neu.toml, Zeile 2: [salient_pole] Xq = 1.7 ist größer als Xd = "
         "1.54; erlaubt ist Xq <= Xd",
         {"kelvanor: lab\\u2013neu.toml, Zeile 2: [salient_pole] Xq = 1.7 ist größer als Xd",
          "= 1.54; erlaubt ist Xq <= Xd", "", "Eine Taste beendet das Programm.", ""}},
        {Language::German,
         std::string(80, 'g') + "\n\nh",
         {std::string(80, 'g'), "", "h", "", "Eine Taste beendet das Programm."}},
        {Language::English,
         "kelvanor: m.toml: no such file",
         {"kelvanor: m.toml: no such file", "", "Press a key to end the program.", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        InstallHeadlessBackend();
        SetLanguage(c.language);
        // The key has to wait before the call, which returns only after taking one.
        PushKey('x');
        ShowMessageUntilKey(c.message);
        EXPECT_EQ(WaitingKeyCount(), 0);
        for (std::size_t row = 0; row < c.rows.size(); ++row) {
            std::string shown = Cp437TextToUtf8(Row(static_cast<int>(row)));
            // On a blank row the search gives npos, and npos + 1 is 0, so the whole row is erased.
            shown.erase(shown.find_last_not_of(' ') + 1);
            EXPECT_EQ(shown, c.rows[row]) << "row " << row;
        }
    }
    // The last case left English in force; the German prompt expected below needs the new backend
    // to bring German back.
    InstallHeadlessBackend();
    std::string lines;
    for (int i = 1; i <= 30; ++i) {
        // Two words of 79 letters never share a line, so the 30 words make 30 lines.
        lines += std::string(79, static_cast<char>('A' + i % 26)) + " ";
    }
    PushKey(' ');
    ShowMessageUntilKey(lines);
    // Row 20 holds word 21, and 'A' + 21 is V. Row 21 is the 22nd and last line shown: its 79
    // letters are cut to 77 to make room for the three dots.
    EXPECT_EQ(Row(20), std::string(79, 'V') + " ");
    EXPECT_EQ(Row(21), std::string(77, 'W') + "...");
    EXPECT_EQ(Row(22), std::string(80, ' '));
    EXPECT_EQ(Row(23).substr(0, 32), "Eine Taste beendet das Programm.");
}

} // namespace
