// Checks that a screen's labels stand where a person can read them and a redraw removes them:
// every label's ink inside the diagram's room (the rectangles the screen clears, or its panel)
// and off the ink of the axes' labels. The room is tested pixel by pixel.
#pragma once

#include <string>
#include <vector>

#include "platform/graph.h"
#include "support/text_layout.h"

struct RoomRect {
    int left, top, right, bottom; // inclusive
};

inline bool InRoom(const InkBox& box, const std::vector<RoomRect>& room) {
    for (int y = box.top; y <= box.bottom; ++y) {
        for (int x = box.left; x <= box.right; ++x) {
            bool covered = false;
            for (const RoomRect& r : room) {
                covered = covered || (r.left <= x && x <= r.right && r.top <= y && y <= r.bottom);
            }
            if (!covered) {
                return false;
            }
        }
    }
    return true;
}

// The labels of one picture and the axis labels drawn with them.
struct LabelPicture {
    std::vector<DrawnText> axes;
    std::vector<DrawnText> labels;
};

// A description of the first label of the pictures that leaves the room or covers an axis
// label; empty when every label is in its place.
inline std::string FirstMisplacedLabel(const std::vector<LabelPicture>& pictures,
                                       const std::vector<RoomRect>& room) {
    for (const LabelPicture& picture : pictures) {
        for (const DrawnText& label : picture.labels) {
            const InkBox ink = InkOf(label);
            if (ink.empty) {
                continue;
            }
            const std::string where = Where(label) + " inks " + std::to_string(ink.left) + ".." +
                                      std::to_string(ink.right) + " x " + std::to_string(ink.top) +
                                      ".." + std::to_string(ink.bottom);
            if (!InRoom(ink, room)) {
                return where + ": outside the diagram";
            }
            for (const DrawnText& axis : picture.axes) {
                if (Overlap(ink, InkOf(axis))) {
                    return where + ": over the axis label " + Where(axis);
                }
            }
        }
    }
    return {};
}
