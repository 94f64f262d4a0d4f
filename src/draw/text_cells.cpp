// Cells of a text: characters counted by their UTF-8 lead bytes, and the runs of blanks and
// full blocks, the shared lead and the tail that redraw part of a line cell by cell.
#include "draw/text_cells.h"

#include <cstddef>

#include "platform/text.h"

namespace {

// The byte offset just after the first cells characters (the whole text if it is shorter).
std::size_t ByteOffset(std::string_view text, int cells) {
    std::size_t at = 0;
    for (int i = 0; i < cells && at < text.size(); ++i) {
        at += Utf8SequenceLength(static_cast<unsigned char>(text[at]));
    }
    // A last character cut short can carry the offset past the end; the cap keeps it valid for
    // substr in TailAfter, which throws beyond the size.
    return at < text.size() ? at : text.size();
}

} // namespace

int TextCells(std::string_view text) {
    int cells = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        at += Utf8SequenceLength(static_cast<unsigned char>(text[at]));
        ++cells;
    }
    return cells;
}

std::string BlankCells(std::string_view text) {
    return std::string(static_cast<std::size_t>(TextCells(text)), ' ');
}

// Zero or a negative count gives an empty string. Each block takes three bytes in UTF-8, so 2
// cells make 6 bytes.
std::string BlockCells(int cells) {
    std::string blocks;
    for (int i = 0; i < cells; ++i) {
        blocks += "█";
    }
    return blocks;
}

int CommonCells(std::string_view a, std::string_view b) {
    int cells = 0;
    std::size_t at = 0;
    while (at < a.size() && at < b.size()) {
        const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(a[at]));
        // Whole sequences are compared because different characters can share a lead byte, as ä
        // (C3 A4) and ö (C3 B6) do.
        if (a.substr(at, length) != b.substr(at, length)) {
            break;
        }
        at += length;
        ++cells;
    }
    return cells;
}

std::string TailAfter(std::string_view text, int cells) {
    const std::size_t at = ByteOffset(text, cells);
    // Blanks are counted in cells, not bytes: for "µA" and 1 cell, at is 2 but one blank precedes
    // "A".
    std::string tail(static_cast<std::size_t>(TextCells(text.substr(0, at))), ' ');
    tail += text.substr(at);
    return tail;
}
