// Label room: the ink of a text, the union test and the nearest place that fits, against
// positions worked out by hand.
#include "draw/label_room.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LabelRoom, InkLeavesOutLeadingAndTrailingBlanks) {
    EXPECT_EQ(TextInkBox(10, 20, "Is"), (PixelBox{10, 20, 25, 27}));
    // "  ^" inks its third cell only; "µ" is one cell although two bytes.
    EXPECT_EQ(TextInkBox(10, 20, "  ^ "), (PixelBox{26, 20, 33, 27}));
    EXPECT_EQ(TextInkBox(0, 0, "Iµ"), (PixelBox{0, 0, 15, 7}));
    EXPECT_FALSE(TextInkBox(0, 0, "   ").has_value());
    EXPECT_FALSE(TextInkBox(0, 0, "").has_value());
    EXPECT_EQ(UnionBox(TextInkBox(0, -5, "^"), TextInkBox(0, 5, "-sh")), (PixelBox{0, -5, 23, 12}));
}

TEST(LabelRoom, UnionOfRectanglesHoldsABoxAcrossTheirSeam) {
    // Two rectangles side by side and a third below the right one.
    const std::vector<PixelBox> room = {{0, 0, 49, 99}, {50, 20, 99, 99}, {50, 100, 99, 150}};
    const struct {
        PixelBox box;
        bool inside;
    } rows[] = {
        {{40, 30, 60, 40}, true},   // across the seam where both reach
        {{40, 10, 60, 25}, false},  // the right one starts at y = 20
        {{60, 90, 70, 120}, true},  // down into the third
        {{40, 95, 60, 105}, false}, // the left one ends at y = 99
        {{-1, 10, 5, 12}, false},   // one column left of the room
        {{0, 0, 49, 99}, true},     // the whole first rectangle
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.box.left << " " << row.box.top);
        EXPECT_EQ(InsideRoom(row.box, room), row.inside);
    }
}

TEST(LabelRoom, MovesByTheShortestWay) {
    const std::vector<PixelBox> room = {{0, 11, 425, 445}};
    const std::vector<PixelBox> axis = {{1, 209, 32, 216}};
    const struct {
        const char* what;
        PixelBox box;
        PixelMove move;
    } rows[] = {
        {"fits: stays", {100, 100, 115, 117}, {0, 0}},
        {"one column off the left edge", {-1, 187, 14, 204}, {1, 0}},
        {"below the bottom edge", {208, 430, 215, 447}, {0, -2}},
        {"over the axis label: up is shorter", {28, 203, 35, 210}, {0, -2}},
        {"over the axis label: right is shorter", {30, 180, 45, 230}, {3, 0}},
        {"off the left edge and over the axis label", {-3, 212, 4, 219}, {3, 5}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(MoveIntoRoom(row.box, room, axis), row.move);
    }
}

TEST(LabelRoom, AWayRoundOneBoxDoesNotLandOnAnother) {
    const std::vector<PixelBox> room = {{0, 0, 200, 200}};
    // Up from the first box would meet the second: the label goes down instead.
    const std::vector<PixelBox> keepOff = {{50, 100, 100, 107}, {50, 85, 100, 92}};
    EXPECT_EQ(MoveIntoRoom({60, 98, 75, 105}, room, keepOff), (PixelMove{0, 10}));
    // A box larger than the room cannot fit anywhere and stays.
    EXPECT_EQ(MoveIntoRoom({0, 0, 300, 10}, room, {}), (PixelMove{0, 0}));
}

} // namespace
