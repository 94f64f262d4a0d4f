// Where a label may stand: the room of a diagram (the pixel rectangles that its redraw clears,
// or the panel it is drawn into) and the boxes it must keep off (the axes' own labels). A label
// whose ink would leave the room or cover such a box is moved by the shortest way to a place
// where it does neither; a label that fits stays exactly where its rule put it. Boxes are
// inclusive pixel rectangles, computed wide so that positions far off the screen do no harm.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

struct PixelBox {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
    bool operator==(const PixelBox&) const = default;
};

struct PixelMove {
    std::int64_t dx = 0;
    std::int64_t dy = 0;
    bool operator==(const PixelMove&) const = default;
};

// The cells that a text written at (x, y) in the 8 x 8 font inks: its cells without leading and
// trailing blanks; none for a text of blanks alone.
std::optional<PixelBox> TextInkBox(std::int64_t x, std::int64_t y, std::string_view text);
// The smallest box holding both (either may be missing).
std::optional<PixelBox> UnionBox(const std::optional<PixelBox>& a,
                                 const std::optional<PixelBox>& b);
PixelBox Moved(const PixelBox& box, PixelMove move);

bool Overlaps(const PixelBox& a, const PixelBox& b);
// Whether every pixel of the box lies in one or another rectangle of the room.
bool InsideRoom(const PixelBox& box, std::span<const PixelBox> room);

// The shortest move (by distance) that puts the box inside the room and off every box of
// keepOff; no move when the box already is, or when no place in the room is.
PixelMove MoveIntoRoom(const PixelBox& box, std::span<const PixelBox> room,
                       std::span<const PixelBox> keepOff);
