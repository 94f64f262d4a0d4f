// Label room: the ink box of a text, the test of a box against a union of rectangles, and the
// search for the nearest place that fits.
#include "draw/label_room.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

#include "platform/text.h"

namespace {

constexpr std::int64_t Cell = 8;

bool Holds(const PixelBox& r, std::int64_t x, std::int64_t y) {
    return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

// The edges of the room's rectangles that fall inside [from, to], with from itself: the
// pieces between two of them lie wholly inside or wholly outside every rectangle.
std::vector<std::int64_t> Breaks(std::int64_t from, std::int64_t to, std::span<const PixelBox> room,
                                 bool horizontal) {
    std::vector<std::int64_t> breaks{from};
    for (const PixelBox& r : room) {
        for (const std::int64_t edge :
             {horizontal ? r.left : r.top, (horizontal ? r.right : r.bottom) + 1}) {
            if (from < edge && edge <= to) {
                breaks.push_back(edge);
            }
        }
    }
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    return breaks;
}

bool Fits(const PixelBox& box, std::span<const PixelBox> room, std::span<const PixelBox> keepOff) {
    return InsideRoom(box, room) &&
           std::none_of(keepOff.begin(), keepOff.end(),
                        [&](const PixelBox& k) { return Overlaps(box, k); });
}

} // namespace

std::optional<PixelBox> TextInkBox(std::int64_t x, std::int64_t y, std::string_view text) {
    std::int64_t cell = 0;
    std::optional<std::int64_t> first;
    std::int64_t last = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = std::clamp<std::size_t>(
            Utf8SequenceLength(static_cast<unsigned char>(text[at])), 1, text.size() - at);
        if (text[at] != ' ') {
            if (!first) {
                first = cell;
            }
            last = cell;
        }
        at += length;
        ++cell;
    }
    if (!first) {
        return std::nullopt;
    }
    return PixelBox{x + Cell * *first, y, x + Cell * last + Cell - 1, y + Cell - 1};
}

std::optional<PixelBox> UnionBox(const std::optional<PixelBox>& a,
                                 const std::optional<PixelBox>& b) {
    if (!a) {
        return b;
    }
    if (!b) {
        return a;
    }
    return PixelBox{std::min(a->left, b->left), std::min(a->top, b->top),
                    std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
}

PixelBox Moved(const PixelBox& box, PixelMove move) {
    return {box.left + move.dx, box.top + move.dy, box.right + move.dx, box.bottom + move.dy};
}

bool Overlaps(const PixelBox& a, const PixelBox& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

bool InsideRoom(const PixelBox& box, std::span<const PixelBox> room) {
    // Mostly one rectangle holds it all.
    if (std::any_of(room.begin(), room.end(), [&](const PixelBox& r) {
            return r.left <= box.left && box.right <= r.right && r.top <= box.top &&
                   box.bottom <= r.bottom;
        })) {
        return true;
    }
    const std::vector<std::int64_t> xs = Breaks(box.left, box.right, room, true);
    const std::vector<std::int64_t> ys = Breaks(box.top, box.bottom, room, false);
    for (const std::int64_t y : ys) {
        for (const std::int64_t x : xs) {
            if (std::none_of(room.begin(), room.end(),
                             [&](const PixelBox& r) { return Holds(r, x, y); })) {
                return false;
            }
        }
    }
    return true;
}

PixelMove MoveIntoRoom(const PixelBox& box, std::span<const PixelBox> room,
                       std::span<const PixelBox> keepOff) {
    if (Fits(box, room, keepOff)) {
        return {};
    }
    // The set of places that fit is a union of rectangles whose edges line the box up with an
    // edge of a room rectangle or just beside a box to keep off; the nearest place takes each of
    // its coordinates from the box itself or from such an edge.
    const std::int64_t w = box.right - box.left;
    const std::int64_t h = box.bottom - box.top;
    std::vector<std::int64_t> lefts{box.left};
    std::vector<std::int64_t> tops{box.top};
    for (const PixelBox& r : room) {
        lefts.insert(lefts.end(), {r.left, r.right - w});
        tops.insert(tops.end(), {r.top, r.bottom - h});
    }
    for (const PixelBox& k : keepOff) {
        lefts.insert(lefts.end(), {k.right + 1, k.left - w - 1});
        tops.insert(tops.end(), {k.bottom + 1, k.top - h - 1});
    }
    std::optional<PixelMove> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const std::int64_t top : tops) {
        for (const std::int64_t left : lefts) {
            const PixelMove move{left - box.left, top - box.top};
            const double dx = static_cast<double>(move.dx);
            const double dy = static_cast<double>(move.dy);
            const double distance = dx * dx + dy * dy;
            if (distance < bestDistance && Fits(Moved(box, move), room, keepOff)) {
                best = move;
                bestDistance = distance;
            }
        }
    }
    return best.value_or(PixelMove{});
}
