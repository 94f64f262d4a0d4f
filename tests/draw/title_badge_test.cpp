// The title badge checked pixel by pixel: bar, outline and name at their places from the
// outline's corner, nothing drawn outside the outline.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "draw/title_badge.h"
#include "platform/backend_headless.h"
#include "platform/graph.h"
#include "support/test_screen.h"

namespace {

constexpr int W = 104; // outline width in pixels (x .. x + 103)
constexpr int H = 13;  // outline height (y .. y + 12)

// The name's pixels as OutTextXY alone draws them on a black screen, relative to (x + 5, y + 3).
std::array<std::array<bool, W>, H> NamePixels(const std::string& name) {
    OpenTestScreen();
    SetColor(White);
    OutTextXY(5, 3, name);
    std::array<std::array<bool, W>, H> lit{};
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            lit[y][x] = GetPixel(x, y) != Black;
        }
    }
    return lit;
}

TEST(TitleBadgeTest, BarOutlineAndNameAtTheirPlaces) {
    struct Row {
        int x, y;
        const char* name;
        int fill, text;
    };
    const Row rows[] = {
        {0, 0, "KELVANOR 2.0", Red, Yellow},
        {0, 7, "KELVANOR 2.1", DarkGray, White},
        {20, 15, "KELVANOR 2.0", Red, Yellow},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y) + " " + r.name);
        const auto name = NamePixels(r.name);
        OpenTestScreen();
        SetColor(LightGreen);
        SetLineStyle(SolidLn, 0, ThickWidth);
        DrawTitleBadge(r.x, r.y, r.name, r.fill, r.text);
        int namePixels = 0;
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                const int dx = x - r.x;
                const int dy = y - r.y;
                int expected = Black;
                if (dx == 0 || dx == W - 1 || dy == 0 || dy == H - 1) {
                    expected = White;
                }
                if (dx < 0 || dx >= W || dy < 0 || dy >= H) {
                    expected = Black;
                } else if (dx > 0 && dx < W - 1 && dy > 0 && dy < H - 1) {
                    expected = name[dy][dx] ? r.text : r.fill;
                    namePixels += name[dy][dx] ? 1 : 0;
                }
                if (GetPixel(x, y) != expected) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << GetPixel(x, y)
                                  << ", expected " << expected;
                    return;
                }
            }
        }
        EXPECT_GT(namePixels, 100); // twelve characters of the 8 x 8 font
        // Left behind: the text colour and thickness 1.
        EXPECT_EQ(GetColor(), r.text);
        Line(200, 300, 300, 300);
        EXPECT_EQ(GetPixel(250, 300), r.text);
        EXPECT_EQ(GetPixel(250, 299), Black);
        EXPECT_EQ(GetPixel(250, 301), Black);
    }
}

} // namespace
