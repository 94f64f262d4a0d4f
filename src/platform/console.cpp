// The 80 x 25 text console (cells, cursor, text colour, teletype writing with scrolling), the
// keyboard queries and the waits. Every wait is a point where a changed picture is shown.
#include "platform/console.h"

#include <algorithm>
#include <cstring>

#include "platform/backend.h"
#include "platform/fonts.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace {

// The state behind every function here. Between calls row stays in 0..24 and column in 0..79:
// PutByte indexes cells with them unchecked, so code that moves the cursor must restore that range
// before it returns.
struct ConsoleState {
    ConsoleCell cells[ConsoleRows][ConsoleColumns] = {};
    int row = 0;
    int column = 0;
    int color = 7;
    // What KeepConsole keeps.
    struct Kept {
        bool valid = false;
        ConsoleCell cells[ConsoleRows][ConsoleColumns] = {};
        int row = 0;
        int column = 0;
        int color = 7;
    } kept;

    // Unlike ClrScr, this also sets the colour back to 7 and drops the kept copy, so a later
    // RestoreKeptConsole does nothing. The kept cells may stay as they are, because valid alone
    // decides whether they are used.
    void reset() {
        for (auto& line : cells) {
            for (auto& cell : line) {
                cell = ConsoleCell{};
            }
        }
        row = 0;
        column = 0;
        color = 7;
        kept.valid = false;
    }
} console;

// The source and target rows overlap, hence memmove. Rows 1..24 move to 0..23, and the freed
// bottom row takes the current text colour, not the colour of the text above it.
void ScrollUp() {
    std::memmove(&console.cells[0][0], &console.cells[1][0],
                 sizeof(ConsoleCell) * ConsoleColumns * (ConsoleRows - 1));
    for (auto& cell : console.cells[ConsoleRows - 1]) {
        cell = ConsoleCell{' ', static_cast<std::uint8_t>(console.color)};
    }
}

// Neither this nor PutByte marks the console changed; the public functions that call them do so,
// once per call where they can.
void NewLine() {
    console.column = 0;
    if (++console.row >= ConsoleRows) {
        ScrollUp();
        console.row = ConsoleRows - 1;
    }
}

// Stores one code page 437 byte or obeys it as a control. Backspace only moves left, stops at
// column 0 and erases nothing; control bytes not listed here are stored as characters.
void PutByte(std::uint8_t ch) {
    switch (ch) {
    case '\n':
        NewLine();
        return;
    case '\r':
        console.column = 0;
        return;
    case '\a':
        return;
    case '\b':
        if (console.column > 0) {
            --console.column;
        }
        return;
    default:
        break;
    }
    console.cells[console.row][console.column] = {ch, static_cast<std::uint8_t>(console.color)};
    // The wrap happens at once, not with the next character: a byte put in column 79 leaves the
    // cursor at column 0 of the next row, and in the bottom right cell it scrolls the console.
    if (++console.column >= ConsoleColumns) {
        NewLine();
    }
}

// A wait shows a changed picture first (at most once per display refresh), then lasts its full
// duration; so the waits of an animation keep their ratios even when they are shorter than a
// refresh period.
void WaitFor(std::int64_t microseconds) {
    PresentIfChanged(true);
    const Backend& backend = ActiveBackend();
    if (microseconds > 0) {
        // The clock is read after the picture is shown, so the time spent showing it does not
        // shorten the wait.
        backend.sleepUntil(backend.nowMicroseconds() + microseconds);
    }
}

} // namespace

void ClrScr() {
    for (auto& line : console.cells) {
        for (auto& cell : line) {
            cell = ConsoleCell{' ', static_cast<std::uint8_t>(console.color)};
        }
    }
    console.row = 0;
    console.column = 0;
    MarkChanged();
}

void TextColor(int color) {
    // The mask keeps the low four bits, so 16 becomes 0 and -1 becomes 15.
    console.color = color & 15;
}

int GetTextColor() {
    return console.color;
}

void Write(std::string_view text) {
    for (const char ch : Cp437OrDie(text)) {
        PutByte(static_cast<std::uint8_t>(ch));
    }
    MarkChanged();
}

void Writeln(std::string_view text) {
    Write(text);
    NewLine();
    MarkChanged();
}

std::vector<std::string> ConsoleLines(std::string_view text) {
    // Words and lines are built of characters (one console cell each, in UTF-8).
    std::vector<std::string> lines;
    std::string line;
    std::size_t lineCells = 0;
    std::string word;
    std::size_t wordCells = 0;
    const auto endLine = [&] {
        lines.push_back(line);
        line.clear();
        lineCells = 0;
    };
    // Moves the finished word to the line, ending the line first if the word and its blank do not
    // fit: after 74 cells a word of 5 makes exactly 80 and stays, after 75 it starts a new line.
    // An empty word returns early, so runs of blanks shrink to one and leading blanks vanish.
    const auto placeWord = [&] {
        if (wordCells == 0) {
            return;
        }
        if (lineCells > 0 && lineCells + 1 + wordCells > static_cast<std::size_t>(ConsoleColumns)) {
            endLine();
        }
        if (lineCells > 0) {
            line += ' ';
            ++lineCells;
        }
        line += word;
        lineCells += wordCells;
        word.clear();
        wordCells = 0;
    };
    std::string shown;
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        // Each line is escaped without its line break, which is added back afterwards so that the
        // loop below still finds it.
        shown += EscapeForCp437(text.substr(from, end - from));
        shown += end < text.size() ? "\n" : "";
        from = end + 1;
    }
    std::size_t at = 0;
    while (at < shown.size()) {
        const std::size_t start = at;
        // The limit keeps a sequence cut short at the end of the text from reading past it.
        at +=
            std::min(Utf8SequenceLength(static_cast<unsigned char>(shown[at])), shown.size() - at);
        const std::string_view cell(shown.data() + start, at - start);
        if (cell == " " || cell == "\n") {
            placeWord();
            if (cell == "\n") {
                endLine();
            }
            continue;
        }
        if (wordCells == static_cast<std::size_t>(ConsoleColumns)) {
            // A word longer than a line fills lines of its own.
            placeWord();
            endLine();
        }
        word += cell;
        ++wordCells;
    }
    placeWord();
    // Empty text still gives one empty line, while a line break at the very end adds no further
    // one.
    if (lineCells > 0 || lines.empty()) {
        endLine();
    }
    return lines;
}

void ShowMessageUntilKey(std::string_view message) {
    // Leaves room for the blank line and the prompt: 22 message lines fill rows 0..21, the prompt
    // stands in row 23, and nothing scrolls.
    constexpr std::size_t MessageRows = ConsoleRows - 3;
    std::vector<std::string> lines = ConsoleLines(message);
    if (lines.size() > MessageRows) {
        lines.resize(MessageRows);
        // The last line shown keeps at most 77 characters before the "...".
        std::string& last = lines.back();
        std::size_t at = 0;
        // Steps by whole UTF-8 sequences, since cutting at a byte count could split a character.
        for (int kept = 0; at < last.size() && kept < ConsoleColumns - 3; ++kept) {
            at += Utf8SequenceLength(static_cast<unsigned char>(last[at]));
        }
        last = last.substr(0, at) + "...";
    }
    TextColor(7);
    ClrScr();
    for (const std::string& line : lines) {
        Write(line);
        // A line of 80 characters has moved the cursor to the next line already.
        if (line.empty() || CursorColumn() != 0) {
            Writeln();
        }
    }
    Writeln();
    Write(MessageText(Message::PressKeyToEnd));
    ReadKey();
}

void WriteInt(std::int64_t value, int width) {
    Write(FormatInt(value, width));
}

void WriteReal(Real value, int width, int decimals) {
    Write(FormatReal(value, width, decimals));
}

bool KeyPressed() {
    // A key already in the queue is reported without showing the picture or polling. Otherwise
    // both happen, so a loop that only asks for keys still updates the screen.
    if (WaitingKeyCount() > 0) {
        return true;
    }
    PresentIfChanged(false);
    ActiveBackend().pollKeys(false);
    return WaitingKeyCount() > 0;
}

void WaitKey() {
    PresentNow();
    // A poll may come back without a key, so the queue is checked again. The picture is shown
    // before the first poll because that poll can block.
    while (WaitingKeyCount() == 0) {
        ActiveBackend().pollKeys(true);
        PresentNow();
    }
}

char ReadKey() {
    WaitKey();
    return PopKey();
}

void Readln() {
    for (;;) {
        const char key = ReadKey();
        if (key == 13) {
            NewLine();
            MarkChanged();
            return;
        }
        // Printable keys are echoed at the cursor but not collected; other control keys, backspace
        // included, have no effect.
        if (static_cast<unsigned char>(key) >= 32) {
            PutByte(static_cast<std::uint8_t>(key));
            MarkChanged();
        }
    }
}

void Delay(int milliseconds) {
    // The product is formed in 64 bits; 3,000,000 ms is 3,000,000,000 microseconds, too many for a
    // 32-bit int.
    WaitFor(std::max(0, milliseconds) * std::int64_t{1000});
}

void WaitPasses(std::int64_t passes) {
    // The upper limit keeps the product with PassNanoseconds inside 64 bits. Multiplying before
    // dividing keeps short waits: 10 passes give 2500 / 1000 = 2 microseconds, while fewer than 4
    // give 0.
    const std::int64_t clamped = std::clamp<std::int64_t>(passes, 0, std::int64_t{1} << 40);
    WaitFor(clamped * PassNanoseconds / 1000);
}

std::int64_t NowMicroseconds() {
    return ActiveBackend().nowMicroseconds();
}

ConsoleCell GetCell(int row, int column) {
    if (row < 0 || row >= ConsoleRows || column < 0 || column >= ConsoleColumns) {
        return ConsoleCell{};
    }
    return console.cells[row][column];
}

int CursorRow() {
    return console.row;
}

int CursorColumn() {
    return console.column;
}

std::string ConsoleText() {
    std::string out;
    out.reserve(ConsoleRows * (ConsoleColumns + 1) * 2);
    for (const auto& line : console.cells) {
        for (const auto& cell : line) {
            // Codes below 32 become a blank, so a stored control byte cannot break the line
            // structure of the text.
            out += cell.ch < 32 ? std::string_view(" ") : Cp437ToUtf8(cell.ch);
        }
        out += '\n';
    }
    return out;
}

std::string ConsoleColors() {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(ConsoleRows * (ConsoleColumns + 1));
    for (const auto& line : console.cells) {
        for (const auto& cell : line) {
            out += Hex[cell.color & 15];
        }
        out += '\n';
    }
    return out;
}

// The caller provides 256,000 bytes, one per pixel, row by row without padding.
void RenderConsolePixels(std::uint8_t* out640x400) {
    constexpr int GlyphHeight = 16;
    constexpr int Width = ConsoleColumns * 8;
    for (int row = 0; row < ConsoleRows; ++row) {
        for (int column = 0; column < ConsoleColumns; ++column) {
            const ConsoleCell cell = console.cells[row][column];
            const std::uint8_t* glyph = Glyph8x16(cell.ch);
            for (int gy = 0; gy < GlyphHeight; ++gy) {
                std::uint8_t* dst = out640x400 + (row * GlyphHeight + gy) * Width + column * 8;
                for (int gx = 0; gx < 8; ++gx) {
                    // The highest bit of a glyph byte is its leftmost pixel; clear bits become
                    // index 0, the black background.
                    dst[gx] = (glyph[gy] & (0x80 >> gx)) ? cell.color : 0;
                }
            }
        }
    }
}

void KeepConsole() {
    console.kept.valid = true;
    std::memcpy(console.kept.cells, console.cells, sizeof console.cells);
    console.kept.row = console.row;
    console.kept.column = console.column;
    console.kept.color = console.color;
}

void RestoreKeptConsole() {
    if (!console.kept.valid) {
        return;
    }
    // Clearing the flag makes the copy good for one restore; a second call without a new
    // KeepConsole changes nothing.
    console.kept.valid = false;
    std::memcpy(console.cells, console.kept.cells, sizeof console.cells);
    console.row = console.kept.row;
    console.column = console.kept.column;
    console.color = console.kept.color;
    MarkChanged();
}

void ResetConsole() {
    console.reset();
    MarkChanged();
}
