// The raster graphics: exact pixels of lines, rectangles, bars, polygons, flood fills, circles,
// arcs and text, clipping of far-off coordinates, XOR drawing, and opening the screen.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/graph.h"

namespace {

// Drives the drawing calls against a headless backend and reads the result back through GetPixel
// or the raw frame buffer. Each test starts from the fixture's fresh backend and reset graphics
// state, and table-driven tests reset again per case, so no colour, line style or write mode leaks
// from one case to the next. Small shapes are compared with character pictures, and a count over
// the whole screen shows that nothing was drawn outside them. Larger shapes are compared as
// full-screen snapshots or against a simple reference algorithm written inside the test.
class GraphTest : public ::testing::Test {
  protected:
    // The tests lean on the state this leaves behind: a black screen, White as the drawing colour,
    // thin lines and copying rather than XOR. Several of them never call SetColor and still expect
    // White.
    void SetUp() override {
        InstallHeadlessBackend();
        ResetGraphics();
    }
};

// Compares the screen with a picture whose top-left character is pixel (left, top): '#' is the
// given colour, '.' is black.
void ExpectPicture(int left, int top, const std::vector<std::string>& picture, int color) {
    // Looks at the pixels inside the picture and nowhere else. A stray pixel next to it goes
    // unnoticed here, so callers that need the shape to be exact also compare CountNonBlack with
    // CountMarks.
    for (std::size_t row = 0; row < picture.size(); ++row) {
        for (std::size_t column = 0; column < picture[row].size(); ++column) {
            const int x = left + static_cast<int>(column);
            const int y = top + static_cast<int>(row);
            const int expected = picture[row][column] == '#' ? color : 0;
            EXPECT_EQ(GetPixel(x, y), expected) << "pixel (" << x << ", " << y << ")";
        }
    }
}

int CountNonBlack() {
    int count = 0;
    // Walks the frame buffer as one run of ScreenWidth * ScreenHeight pixels, row after row. A
    // pixel drawn in colour 0 looks the same as an untouched one and is not counted.
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) {
        count += FrameBuffer()[i] != 0 ? 1 : 0;
    }
    return count;
}

// Gives the pixel total a picture stands for. If it equals CountNonBlack while ExpectPicture also
// holds, the shape has no pixels beyond the picture; this works only when the picture covers the
// whole shape.
int CountMarks(const std::vector<std::string>& picture) {
    int count = 0;
    for (const std::string& row : picture) {
        for (const char c : row) {
            count += c == '#' ? 1 : 0;
        }
    }
    return count;
}

std::vector<std::uint8_t> Snapshot() {
    // Copies the pixels, so later drawing does not change a snapshot, and two snapshots compare
    // pixel by pixel with ==.
    return std::vector<std::uint8_t>(FrameBuffer(), FrameBuffer() + ScreenWidth * ScreenHeight);
}

// A busy background of every colour, so that XOR results are visible everywhere.
void PaintBackground() {
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            // A step of 7 shares no factor with 16, so any 16 neighbouring pixels of a row show
            // all 16 colours: row 0 starts 0, 7, 14, 5.
            PutPixel(x, y, (x * 7 + y * 3) % 16);
        }
    }
}

// ---- Lines --------------------------------------------------------------------------------

TEST_F(GraphTest, ThickLinesInAllEightOctants) {
    // Each line starts at (20, 20); the pictures show x 16..24, y 16..24.
    const struct {
        const char* name;
        // Offsets from the start point to the end point, with y growing downwards, so a positive
        // dy runs towards the bottom of the screen.
        int dx;
        int dy;
        std::vector<std::string> picture;
    } cases[] = {
        {"ENE",
         3,
         1,
         {".........", ".........", ".........", "....##...", "....####.", "....####.", "......##.",
          ".........", "........."}},
        {"SSE",
         1,
         3,
         {".........", ".........", ".........", ".........", "...###...", "...###...", "....###..",
          "....###..", "........."}},
        {"SSW",
         -1,
         3,
         {".........", ".........", ".........", ".........", "...###...", "...###...", "..###....",
          "..###....", "........."}},
        {"WSW",
         -3,
         1,
         {".........", ".........", ".........", "...##....", ".####....", ".####....", ".##......",
          ".........", "........."}},
        {"WNW",
         -3,
         -1,
         {".........", ".........", ".##......", ".####....", ".####....", "...##....", ".........",
          ".........", "........."}},
        {"NNW",
         -1,
         -3,
         {".........", "..###....", "..###....", "...###...", "...###...", ".........", ".........",
          ".........", "........."}},
        {"NNE",
         1,
         -3,
         {".........", "....###..", "....###..", "...###...", "...###...", ".........", ".........",
          ".........", "........."}},
        {"ENE up",
         3,
         -1,
         {".........", ".........", "......##.", "....####.", "....####.", "....##...", ".........",
          ".........", "........."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGraphics();
        SetColor(Yellow);
        SetLineStyle(SolidLn, 0, ThickWidth);
        // The thin line is widened by one pixel on both sides across its shorter axis, and its
        // ends are not lengthened. For (3, 1) the thin pixels are (20, 20), (21, 20), (22, 21) and
        // (23, 21); each becomes a column of three, 12 pixels in all. Steep lines are widened
        // sideways instead.
        Line(20, 20, 20 + c.dx, 20 + c.dy);
        ExpectPicture(16, 16, c.picture, Yellow);
        EXPECT_EQ(CountNonBlack(), CountMarks(c.picture));
    }
}

TEST_F(GraphTest, LineToMovesAndLineDoesNot) {
    MoveTo(5, 6);
    Line(100, 100, 110, 100);
    EXPECT_EQ(GetX(), 5);
    EXPECT_EQ(GetY(), 6);
    // Starts at (5, 6), the position set by MoveTo, and not at the end of the Line drawn in
    // between. The white pixel at (5, 6) below depends on that.
    LineTo(5, 20);
    EXPECT_EQ(GetX(), 5);
    EXPECT_EQ(GetY(), 20);
    // Both ends drawn.
    EXPECT_EQ(GetPixel(5, 6), White);
    EXPECT_EQ(GetPixel(5, 20), White);
    EXPECT_EQ(GetPixel(100, 100), White);
    EXPECT_EQ(GetPixel(110, 100), White);
    EXPECT_EQ(GetPixel(111, 100), 0);
}

TEST_F(GraphTest, HorizontalThickLineCoversThreeRows) {
    SetLineStyle(SolidLn, 0, ThickWidth);
    Line(100, 50, 200, 50);
    // Both ends are included: x 100..200 is 101 columns, and the rows are 49, 50 and 51, which
    // gives 303 pixels.
    EXPECT_EQ(CountNonBlack(), 101 * 3);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{100, 49}, {200, 51}, {150, 50}}) {
        EXPECT_EQ(GetPixel(x, y), White);
    }
    EXPECT_EQ(GetPixel(99, 50), 0);
    EXPECT_EQ(GetPixel(150, 52), 0);
}

TEST_F(GraphTest, XorDrawnTwiceRestoresThePicture) {
    const struct {
        const char* name;
        int thickness;
        // Called twice per case, so it has to cover the same pixels both times. That is why the
        // "line to" case begins with MoveTo: without it the second call would start at (500, 470),
        // where the first one ended.
        void (*draw)();
    } cases[] = {
        {"thin line", NormWidth, [] { Line(10, 10, 300, 77); }},
        {"thick line", ThickWidth, [] { Line(10, 300, 200, 100); }},
        {"thick steep line", ThickWidth, [] { Line(400, 10, 420, 400); }},
        {"thick point", ThickWidth, [] { Line(50, 50, 50, 50); }},
        {"thin rectangle", NormWidth, [] { Rectangle(20, 20, 120, 90); }},
        {"thick rectangle", ThickWidth, [] { Rectangle(200, 300, 150, 250); }},
        {"flat thick rectangle", ThickWidth, [] { Rectangle(300, 40, 300, 100); }},
        {"line to", ThickWidth,
         [] {
             MoveTo(600, 400);
             LineTo(500, 470);
         }},
        {"off-screen line", ThickWidth, [] { Line(-100, 240, 32767, -32768); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGraphics();
        PaintBackground();
        const std::vector<std::uint8_t> before = Snapshot();
        // Colour and XOR mode are set after the background is painted and the snapshot taken, so
        // they affect nothing but the shape under test.
        SetColor(LightCyan);
        SetLineStyle(SolidLn, 0, c.thickness);
        SetWriteMode(XorPut);
        c.draw();
        // Without this check a shape that draws nothing would pass, because an unchanged screen
        // also equals the snapshot.
        EXPECT_NE(Snapshot(), before);
        c.draw();
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(GraphTest, XorInvertsEachPixelOfAShapeOnce) {
    // On black every pixel of the shape takes the colour, also where strokes overlap: the
    // corners of a thick rectangle and the three strokes of a degenerate one.
    SetColor(Yellow);
    SetLineStyle(SolidLn, 0, ThickWidth);
    SetWriteMode(XorPut);
    // The top stroke covers x 10..30, y 9..11 and the left stroke x 9..11, y 10..20, so (10, 10)
    // and (11, 11) belong to both. Inverting them once per stroke would turn them black again. The
    // double-draw test cannot notice this, since two identical calls cancel out either way.
    Rectangle(10, 10, 30, 20);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {10, 10}, {11, 11}, {9, 10}, {10, 9}, {30, 20}, {31, 20}, {29, 19}, {20, 11}}) {
        EXPECT_EQ(GetPixel(x, y), Yellow) << x << ", " << y;
    }
    EXPECT_EQ(GetPixel(20, 12), 0);
    // All four sides shrink to the same point. The expected mark is one column, x 100 and y
    // 99..101, in line with a thick line of no length being widened vertically.
    Rectangle(100, 100, 100, 100);
    ExpectPicture(98, 98, {".....", "..#..", "..#..", "..#..", "....."}, Yellow);
}

TEST_F(GraphTest, BarsPixelsAndTextAlwaysCopy) {
    SetWriteMode(XorPut);
    SetFillStyle(SolidFill, Red);
    Bar(0, 0, 9, 9);
    // The second identical call is the real check: under XOR it would turn the bar black again,
    // while copying leaves it red. The repeated PutPixel below works the same way.
    Bar(0, 0, 9, 9);
    EXPECT_EQ(GetPixel(5, 5), Red);
    PutPixel(20, 20, Blue);
    PutPixel(20, 20, Blue);
    EXPECT_EQ(GetPixel(20, 20), Blue);
}

TEST_F(GraphTest, LinesAreClippedExactly) {
    // Reference: the classic incremental Bresenham loop over the whole line, keeping the
    // on-screen pixels. Used only for lines short enough to walk.
    const auto reference = [](int x1, int y1, int x2, int y2) {
        std::set<std::pair<int, int>> pixels;
        // Absolute distances, with the direction kept apart in sx and sy, so one loop serves both
        // directions of an axis.
        const long long dx = std::llabs(static_cast<long long>(x2) - x1);
        const long long dy = std::llabs(static_cast<long long>(y2) - y1);
        const int sx = x2 >= x1 ? 1 : -1;
        const int sy = y2 >= y1 ? 1 : -1;
        long long x = x1;
        long long y = y1;
        if (dx >= dy) {
            // Starting at half of the 2 dx threshold rounds y to the nearest row, and a tie steps
            // towards the end point. With dx = 2 and dy = 1 the error goes from 2 to 4, reaches
            // the threshold, and the middle pixel is already on the next row. The result therefore
            // depends on which end comes first: swapping the ends puts that pixel on the other
            // row.
            long long error = dx; // 2 i dy + dx - 2 dx j
            for (long long i = 0; i <= dx; ++i) {
                // Off-screen steps are walked and dropped, not skipped by moving the ends to the
                // screen edge. Shortened ends would have a slightly different slope and so
                // different rounding on the visible part.
                if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) {
                    pixels.insert({static_cast<int>(x), static_cast<int>(y)});
                }
                x += sx;
                error += 2 * dy;
                if (error >= 2 * dx) {
                    error -= 2 * dx;
                    y += sy;
                }
            }
        } else {
            // The same loop with the axes exchanged for steep lines: y moves at each step and x
            // follows when the error reaches 2 dy.
            long long error = dy;
            for (long long i = 0; i <= dy; ++i) {
                if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) {
                    pixels.insert({static_cast<int>(x), static_cast<int>(y)});
                }
                y += sy;
                error += 2 * dx;
                if (error >= 2 * dy) {
                    error -= 2 * dy;
                    x += sx;
                }
            }
        }
        return pixels;
    };
    const struct {
        // The longest case takes 65536 steps in the reference. The last one stays at x 650..700,
        // right of the screen, so both sets must be empty.
        int x1, y1, x2, y2;
    } cases[] = {
        {320, 240, 32767, -32768}, {-32768, 32767, 32767, -32768}, {-5000, 100, 900, 300},
        {639, 479, -32768, -1000}, {10, -32768, 20, 32767},        {700, 10, 650, 470},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.x1 << ", " << c.y1 << " to " << c.x2 << ", " << c.y2);
        ResetGraphics();
        Line(c.x1, c.y1, c.x2, c.y2);
        // Gathers all non-black pixels of the screen, so comparing the sets reports missing pixels
        // as well as extra ones.
        std::set<std::pair<int, int>> drawn;
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                if (GetPixel(x, y) != 0) {
                    drawn.insert({x, y});
                }
            }
        }
        EXPECT_EQ(drawn, reference(c.x1, c.y1, c.x2, c.y2));
    }
}

TEST_F(GraphTest, ExtremeCoordinatesAreSafe) {
    // The distance between these ends is 2^32 - 1, which does not fit an int, and the line is far
    // too long to walk pixel by pixel. Still, exactly the 640 visible pixels of row 100 are
    // expected.
    Line(INT_MIN, 100, INT_MAX, 100);
    EXPECT_EQ(CountNonBlack(), ScreenWidth);
    ResetGraphics();
    Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(CountNonBlack(), ScreenHeight); // the diagonal x = y, rows 0..479
    EXPECT_EQ(GetPixel(0, 0), White);
    EXPECT_EQ(GetPixel(479, 479), White);
    ResetGraphics();
    SetLineStyle(SolidLn, 0, ThickWidth);
    // The shapes up to the count all lie off the screen, yet sit where adding a width or a radius
    // can pass the range of int. The circle shows how close it gets: its leftmost point is INT_MAX
    // - (INT_MAX - 1000) = 1000, still right of column 639.
    Line(INT_MAX, INT_MAX, INT_MAX, INT_MIN);
    Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    Circle(INT_MAX, 0, INT_MAX - 1000);
    Arc(INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MAX);
    Bar(INT_MIN, INT_MIN, INT_MIN, INT_MAX);
    EXPECT_EQ(CountNonBlack(), 0);
    SetFillStyle(SolidFill, Green);
    // The corners are given in reverse and span the whole int range, so the bar has to be ordered
    // and clipped before it covers the screen.
    Bar(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    EXPECT_EQ(GetPixel(0, 0), Green);
    EXPECT_EQ(GetPixel(639, 479), Green);
    const PointType huge[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}};
    // What matters here is that the call returns; its pixels are not checked. The two lines after
    // it expect an off-screen PutPixel to be ignored and an off-screen GetPixel to give 0.
    FillPoly(3, huge);
    PutPixel(INT_MIN, 5, Red);
    EXPECT_EQ(GetPixel(INT_MAX, INT_MIN), 0);
}

// ---- Bars and polygons --------------------------------------------------------------------

TEST_F(GraphTest, BarTakesItsCornersInAnyOrder) {
    const struct {
        int x1, y1, x2, y2;
    } cases[] = {{10, 5, 30, 20}, {30, 20, 10, 5}, {30, 5, 10, 20}, {10, 20, 30, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2);
        ResetGraphics();
        SetFillStyle(SolidFill, Brown);
        Bar(c.x1, c.y1, c.x2, c.y2);
        // Both corners belong to the bar: 30 - 10 + 1 = 21 columns and 20 - 5 + 1 = 16 rows,
        // whichever corner is given first.
        EXPECT_EQ(CountNonBlack(), 21 * 16);
        EXPECT_EQ(GetPixel(10, 5), Brown);
        EXPECT_EQ(GetPixel(30, 20), Brown);
        EXPECT_EQ(GetPixel(9, 5), 0);
        EXPECT_EQ(GetPixel(30, 21), 0);
    }
}

TEST_F(GraphTest, PatternsAreAnchoredToTheScreen) {
    // One bit per pattern cell: (x, y) is set exactly where x mod 8 = 1 and y mod 8 = 2.
    const std::uint8_t dot[8] = {0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00};
    // The clear cells of a pattern are painted in the background colour and do not let the old
    // picture show through. Blue makes that visible on a black screen.
    SetBkColor(Blue);
    SetFillPattern(dot, Yellow);
    Bar(5, 5, 40, 30);
    for (int y = 5; y <= 30; ++y) {
        for (int x = 5; x <= 40; ++x) {
            // The cell is chosen by screen position, not by distance from the bar's corner. The
            // first yellow pixel is therefore (9, 10); counted from the corner (5, 5) it would be
            // (6, 7). Bars drawn side by side thus continue one pattern.
            const int expected = (x % 8 == 1 && y % 8 == 2) ? Yellow : Blue;
            ASSERT_EQ(GetPixel(x, y), expected) << x << ", " << y;
        }
    }
    // The standard interleave pattern and the empty pattern.
    SetBkColor(Black);
    // Covers the same rectangle as the bar above. A count of 0 shows that the empty pattern really
    // writes the background colour, as skipping its pixels would leave the blue and yellow ones
    // behind.
    SetFillStyle(EmptyFill, Yellow);
    Bar(5, 5, 40, 30);
    EXPECT_EQ(CountNonBlack(), 0);
    SetFillStyle(SolidFill, Red);
    Bar(0, 0, 7, 7);
    EXPECT_EQ(CountNonBlack(), 64);
}

TEST_F(GraphTest, FillPolyFillsATriangleAndDrawsItsOutline) {
    const PointType triangle[] = {{10, 10}, {30, 10}, {10, 30}};
    SetColor(White);
    SetFillStyle(SolidFill, Red);
    FillPoly(3, triangle);
    const struct {
        // The slanted side is x + y = 40, which makes the probes easy to check: (19, 19) sums to
        // 38 and is filled, (21, 19) sums to 40 and is outline, (21, 20) sums to 41 and stays
        // black. Outline pixels take the drawing colour, not the fill colour.
        int x, y, color;
    } cases[] = {
        {15, 15, Red},   {19, 19, Red},   {11, 28, Red}, // inside
        {20, 10, White}, {10, 20, White}, {21, 19, White}, {30, 10, White}, {10, 30, White},
        {21, 20, 0},     {31, 10, 0},     {9, 20, 0},      {15, 9, 0}, // outside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(GetPixel(c.x, c.y), c.color);
    }
}

TEST_F(GraphTest, FillPolyFillsAConcavePolygonByTheEvenOddRule) {
    // A U: bar from y 10 to 20 across x 10..50, legs x 10..20 and 40..50 down to y 50.
    const PointType u[] = {{10, 10}, {50, 10}, {50, 50}, {40, 50},
                           {40, 20}, {20, 20}, {20, 50}, {10, 50}};
    SetColor(White);
    SetFillStyle(SolidFill, Green);
    FillPoly(8, u);
    const struct {
        // Probes the body and both legs, then the outline including the notch, then points in the
        // notch and to the right of the shape. (30, 20) is the notch's upper edge and (30, 21) is
        // already outside.
        int x, y, color;
    } cases[] = {
        {30, 15, Green}, {15, 45, Green}, {45, 30, Green}, {11, 11, Green},
        {30, 20, White}, {40, 35, White}, {20, 35, White}, {45, 50, White},
        {30, 21, 0},     {30, 35, 0},     {30, 49, 0},     {51, 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(GetPixel(c.x, c.y), c.color);
    }
    // A self-crossing star of five points: the centre pentagon lies outside by even-odd.
    ResetGraphics();
    const PointType star[] = {{100, 10}, {130, 100}, {50, 45}, {150, 45}, {70, 100}};
    SetFillStyle(SolidFill, Green);
    // Along y = 60 the edges cross at about x 72, 83, 117 and 128. Two of them lie right of x =
    // 100, an even number, so the centre is outside. Along y = 30 the crossings are near 93 and
    // 107; one lies to the right, so (100, 30) is filled.
    FillPoly(5, star);
    EXPECT_EQ(GetPixel(100, 60), 0);
    EXPECT_EQ(GetPixel(100, 30), Green);
}

TEST_F(GraphTest, FillPolyOfDegeneratePolygonsDrawsOnlyTheOutline) {
    SetFillStyle(SolidFill, Green);
    const PointType flat[] = {{10, 10}, {20, 10}, {30, 10}};
    FillPoly(3, flat);
    // All points are on one row, so there is no interior and the outline covers x 10..30, 21
    // pixels. The single point adds one more, and a count of zero points adds nothing, hence 22 at
    // the end.
    EXPECT_EQ(CountNonBlack(), 21);
    EXPECT_EQ(GetPixel(30, 10), White);
    const PointType single[] = {{100, 100}};
    FillPoly(1, single);
    EXPECT_EQ(GetPixel(100, 100), White);
    FillPoly(0, single);
    EXPECT_EQ(CountNonBlack(), 22);
}

TEST_F(GraphTest, FloodFillStaysInsideItsBorder) {
    // Outline of x 10..40, y 10..30, and an island at x 20..24, y 18..22 inside it.
    const std::uint8_t checker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    const struct {
        const char* name;
        // Chooses the checker pattern instead of a solid fill.
        bool user;
        int color;
    } cases[] = {
        {"solid", false, Green},
        {"checker in the border colour", true, White},
        {"solid black over black", false, Black},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGraphics();
        SetColor(White);
        Rectangle(10, 10, 40, 30);
        Rectangle(20, 18, 24, 22);
        if (c.user) {
            SetFillPattern(checker, c.color);
        } else {
            SetFillStyle(SolidFill, c.color);
        }
        // The fill cannot tell from the screen alone where it has been. With the white checker,
        // pixels it has just painted look like border; with black over black, painted pixels look
        // untouched. Both cases need a record of visited pixels apart from the picture.
        FloodFill(15, 15, White);
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 60; ++x) {
                const bool border = ((x == 10 || x == 40) && y >= 10 && y <= 30) ||
                                    ((y == 10 || y == 30) && x >= 10 && x <= 40) ||
                                    ((x == 20 || x == 24) && y >= 18 && y <= 22) ||
                                    ((y == 18 || y == 22) && x >= 20 && x <= 24);
                // The area enclosed by the small rectangle, x 21..23 and y 19..21. The seed lies
                // outside that rectangle, so the fill must go round it and leave this black.
                const bool island = x > 20 && x < 24 && y > 18 && y < 22;
                const bool inside = x > 10 && x < 40 && y > 10 && y < 30 && !border && !island;
                int expected = border ? White : 0;
                if (inside) {
                    // For the checker, cells with an even x + y are set and take the border
                    // colour, and the others take the black background. The solid cases expect
                    // their one colour throughout.
                    expected = c.user ? ((x + y) % 2 == 0 ? White : Black) : c.color;
                }
                ASSERT_EQ(GetPixel(x, y), expected) << x << ", " << y;
            }
        }
    }
}

TEST_F(GraphTest, FloodFillMatchesAFourConnectedSearch) {
    // Scattered border pixels (colour 15) on a picture of colours 0..3; the fill in colour 9
    // must reach exactly the pixels that a plain 4-connected search from the seed reaches.
    for (const int density : {30, 45, 55}) {
        SCOPED_TRACE(density);
        ResetGraphics();
        // A fixed start value per density gives the same picture on each run, so a failure can be
        // repeated.
        unsigned random = 12345u + static_cast<unsigned>(density);
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                random = random * 1103515245u + 12345u;
                // Uses the upper bits because the low bits of such a generator repeat after short
                // periods. The roll is 0..99: at density 30 a roll of 29 becomes border, while 30
                // becomes colour 30 % 4 = 2.
                const unsigned roll = (random >> 16) % 100;
                PutPixel(x, y,
                         roll < static_cast<unsigned>(density) ? 15 : static_cast<int>(roll % 4));
            }
        }
        // The random picture may have put a border pixel on the seed, and then the fill would do
        // nothing. This has to come before the snapshot so that both fills start from the same
        // picture.
        PutPixel(320, 240, Black);
        std::vector<std::uint8_t> expected = Snapshot();
        // An explicit stack takes the place of recursion, which could go as deep as the number of
        // pixels on the screen.
        std::vector<std::pair<int, int>> stack = {{320, 240}};
        while (!stack.empty()) {
            const auto [x, y] = stack.back();
            stack.pop_back();
            if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) {
                continue;
            }
            std::uint8_t& pixel = expected[static_cast<std::size_t>(y * ScreenWidth + x)];
            // The fill colour doubles as the visited mark. That works because the picture holds
            // only colours 0..3 and 15, so a pixel of colour 9 can only have come from this
            // search. A pixel pushed by several neighbours is skipped here on later visits.
            if (pixel == White || pixel == LightBlue) {
                continue;
            }
            pixel = LightBlue;
            stack.insert(stack.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
        }
        SetFillStyle(SolidFill, LightBlue);
        FloodFill(320, 240, White);
        EXPECT_EQ(Snapshot(), expected);
    }
}

TEST_F(GraphTest, FloodFillOnTheBorderOrOffScreenDoesNothing) {
    SetColor(White);
    Rectangle(10, 10, 40, 30);
    const std::vector<std::uint8_t> before = Snapshot();
    SetFillStyle(SolidFill, Red);
    // The three seeds are a pixel on the left border, one left of the screen and one just below
    // the last row, 479.
    FloodFill(10, 20, White);
    FloodFill(-1, 20, White);
    FloodFill(20, 480, White);
    EXPECT_EQ(Snapshot(), before);
    // An open screen fills completely.
    FloodFill(100, 100, White);
    // The seed at (100, 100) is outside the rectangle, so the fill runs round it to the corners of
    // the screen, while (20, 20), inside the white outline, stays black.
    EXPECT_EQ(GetPixel(0, 0), Red);
    EXPECT_EQ(GetPixel(639, 479), Red);
    EXPECT_EQ(GetPixel(20, 20), 0);
}

// ---- Circles and arcs ---------------------------------------------------------------------

TEST_F(GraphTest, CirclesOfSmallRadii) {
    const struct {
        int radius;
        std::vector<std::string> picture; // x 46..54, y 46..54 around (50, 50)
    } cases[] = {
        {0,
         {".........", ".........", ".........", ".........", "....#....", ".........", ".........",
          ".........", "........."}},
        {2,
         {".........", ".........", "...###...", "..#...#..", "..#...#..", "..#...#..", "...###...",
          ".........", "........."}},
        {3,
         {".........", "...###...", "..#...#..", ".#.....#.", ".#.....#.", ".#.....#.", "..#...#..",
          "...###...", "........."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        ResetGraphics();
        SetColor(Cyan);
        Circle(50, 50, c.radius);
        ExpectPicture(46, 46, c.picture, Cyan);
        // The count makes the pictures exact: radius 2 has 12 pixels and radius 3 has 16, so a
        // pixel drawn elsewhere on the screen fails the case.
        EXPECT_EQ(CountNonBlack(), CountMarks(c.picture));
    }
}

TEST_F(GraphTest, CircleIsRoundAndClipped) {
    Circle(320, 240, 100);
    // Four points on the axes and two near the diagonals. (390, 169) is 70 right and 71 up from
    // the centre, about 99.7 away, so it lies on the rounded circle.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {420, 240}, {220, 240}, {320, 140}, {320, 340}, {390, 169}, {250, 311}}) {
        EXPECT_EQ(GetPixel(x, y), White) << x << ", " << y; // 100 / sqrt 2 = 70.7
    }
    ResetGraphics();
    // A huge circle whose top passes through the screen.
    Circle(320, 100000, 99800);
    // The top of the circle is at 100000 - 99800 = 200. So near the top the curve is almost flat
    // and one pixel thick, so the rows above and below stay black at x = 320.
    EXPECT_EQ(GetPixel(320, 200), White);
    EXPECT_EQ(GetPixel(320, 199), 0);
    EXPECT_EQ(GetPixel(320, 201), 0);
    ResetGraphics();
    SetLineStyle(SolidLn, 0, ThickWidth);
    Circle(0, 0, 10);
    // A thick circle of radius 10 covers the distances 9, 10 and 11 along the axis. Its centre is
    // the screen's corner, so most of the ring is clipped away.
    EXPECT_EQ(GetPixel(9, 0), White);
    EXPECT_EQ(GetPixel(10, 0), White);
    EXPECT_EQ(GetPixel(11, 0), White);
    EXPECT_EQ(GetPixel(12, 0), 0);
}

TEST_F(GraphTest, ArcsRunCounterClockwiseModulo360) {
    // Radius 20 around (100, 100): east (120, 100), north (100, 80), west (80, 100), south
    // (100, 120); 30 degrees (117, 90); -30 degrees (117, 110); 45 degrees (114, 86).
    const struct {
        const char* name;
        // The arc runs counter-clockwise from start to end, both ends included, with angles taken
        // modulo 360. "north to east" therefore goes the long way, from 90 through west and south
        // to 360, and misses 30 and 45 degrees. 390..400 is the same as 30..40.
        int start, end;
        bool east, north, west, south, at30, atMinus30, at45, atMinus45;
    } cases[] = {
        {"across 0", 315, 45, true, false, false, false, true, true, true, true},
        {"across 0 negative", -40, 40, true, false, false, false, true, true, false, false},
        {"negative start", -90, 0, true, false, false, true, false, true, false, true},
        {"upper half", 0, 180, true, true, true, false, true, false, true, false},
        {"lower half", 180, 360, true, false, true, true, false, true, false, true},
        {"beyond 360", 390, 400, false, false, false, false, true, false, false, false},
        {"north to east", 90, 0, true, true, true, true, false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGraphics();
        Arc(100, 100, c.start, c.end, 20);
        const auto on = [](int x, int y) { return GetPixel(x, y) == White; };
        EXPECT_EQ(on(120, 100), c.east);
        EXPECT_EQ(on(100, 80), c.north);
        EXPECT_EQ(on(80, 100), c.west);
        EXPECT_EQ(on(100, 120), c.south);
        EXPECT_EQ(on(117, 90), c.at30);
        EXPECT_EQ(on(117, 110), c.atMinus30);
        EXPECT_EQ(on(114, 86), c.at45);
        EXPECT_EQ(on(114, 114), c.atMinus45);
    }
}

TEST_F(GraphTest, FullAndEmptyArcs) {
    Circle(100, 100, 20);
    const std::vector<std::uint8_t> circle = Snapshot();
    for (const auto& [start, end] :
         std::vector<std::pair<int, int>>{{0, 360}, {90, 450}, {-90, 270}, {45, 405}}) {
        SCOPED_TRACE(::testing::Message() << start << " to " << end);
        ResetGraphics();
        // Start and end are equal modulo 360 in all four cases, yet a full circle is expected.
        // Reducing the angles before looking at their difference would confuse these with the
        // single-direction arc below.
        Arc(100, 100, start, end, 20);
        EXPECT_EQ(Snapshot(), circle);
    }
    // Equal angles as given: the one pixel in that direction.
    ResetGraphics();
    Arc(100, 100, 90, 90, 20);
    EXPECT_EQ(CountNonBlack(), 1);
    EXPECT_EQ(GetPixel(100, 80), White);
}

// ---- Start and mode -----------------------------------------------------------------------

TEST_F(GraphTest, InitGraphOpensTheScreenWithDefaults) {
    // Changes the colour, the line width and a pixel first, so that the checks after InitGraph
    // show a real reset and not values that happened to be the defaults.
    SetColor(Red);
    SetLineStyle(SolidLn, 0, ThickWidth);
    PutPixel(3, 3, Red);
    int driver = DetectDriver;
    int mode = 0;
    // Driver and mode go in as a request for detection and come back changed to the driver and
    // mode chosen.
    InitGraph(driver, mode, "bgi");
    EXPECT_EQ(driver, VgaDriver);
    EXPECT_EQ(mode, VgaHiMode);
    EXPECT_EQ(GraphResult(), GrOk);
    EXPECT_TRUE(GraphicsOpen());
    EXPECT_EQ(CurrentScreen(), ShownScreen::Graphics);
    EXPECT_EQ(GetColor(), White);
    EXPECT_EQ(GetLineThickness(), NormWidth);
    EXPECT_EQ(GetPixel(3, 3), 0);
    EXPECT_EQ(GetMaxX(), 639);
    EXPECT_EQ(GetMaxY(), 479);
    PutPixel(3, 3, Red);
    CloseGraph();
    EXPECT_FALSE(GraphicsOpen());
    EXPECT_EQ(CurrentScreen(), ShownScreen::Text);
    // Closing switches back to the text screen but leaves the pixels in place, so they can still
    // be read.
    EXPECT_EQ(GetPixel(3, 3), Red);
}

TEST_F(GraphTest, InitGraphFailsWithoutAGraphicsScreen) {
    HeadlessOptions options;
    options.noGraphics = true;
    // Replaces the backend that SetUp installed with one that offers no graphics screen.
    InstallHeadlessBackend(options);
    int driver = DetectDriver;
    int mode = 0;
    DetectGraph(driver, mode);
    EXPECT_EQ(driver, GrNotDetected);
    EXPECT_EQ(GraphResult(), GrNotDetected);
    // DetectGraph has overwritten driver with its error value, so detection has to be requested
    // again. The GraphResult call above has also cleared the first error, which means the one read
    // below comes from InitGraph.
    driver = DetectDriver;
    InitGraph(driver, mode, "bgi");
    EXPECT_EQ(driver, GrNotDetected);
    EXPECT_EQ(GraphResult(), GrNotDetected);
    EXPECT_EQ(GraphResult(), GrOk); // reading resets it
    EXPECT_FALSE(GraphicsOpen());
    EXPECT_EQ(CurrentScreen(), ShownScreen::Text);
}

TEST_F(GraphTest, ClearDeviceUsesTheBackgroundAndHomesThePosition) {
    MoveTo(100, 100);
    SetBkColor(Blue);
    ClearDevice();
    EXPECT_EQ(GetX(), 0);
    EXPECT_EQ(GetY(), 0);
    EXPECT_EQ(GetPixel(0, 0), Blue);
    EXPECT_EQ(GetPixel(639, 479), Blue);
    // A position just off the right edge reads as 0, not as the blue background.
    EXPECT_EQ(GetPixel(640, 0), 0);
}

// ---- Text ---------------------------------------------------------------------------------
// The block characters of code page 437 have shapes fixed by their meaning: full block, upper
// half (rows 0..3) and left half (columns 0..3) of the 8 x 8 cell.

TEST_F(GraphTest, BitmapTextHorizontalVerticalAndScaled) {
    const struct {
        const char* name;
        int direction, size;
        const char* text;
        // Top-left corner of the expected picture, not the text position, which is (10, 20) in all
        // cases. Vertical text runs upwards and ends on row 20, so one character starts at 20 - 7
        // = 13 and two at 20 - 15 = 5.
        int left, top;
        std::vector<std::string> picture;
    } cases[] = {
        {"upper half",
         HorizDir,
         1,
         "▀",
         10,
         20,
         {"########", "########", "########", "########", "........", "........", "........",
          "........"}},
        {"upper half turned: its top faces left",
         VertDir,
         1,
         "▀",
         10,
         13,
         {"####....", "####....", "####....", "####....", "####....", "####....", "####....",
          "####...."}},
        {"left half turned: its left faces down",
         VertDir,
         1,
         "▌",
         10,
         13,
         {"........", "........", "........", "........", "########", "########", "########",
          "########"}},
        {"two characters run upwards from y",
         VertDir,
         1,
         "▌▀",
         10,
         5,
         {"####....", "####....", "####....", "####....", "####....", "####....", "####....",
          "####....", "........", "........", "........", "........", "########", "########",
          "########", "########"}},
        {"size 3 upper half",
         HorizDir,
         3,
         "▀",
         10,
         20,
         {"########################", "########################", "########################",
          "########################", "########################", "########################",
          "########################", "########################", "########################",
          "########################", "########################", "########################",
          "........................", "........................", "........................"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGraphics();
        SetTextStyle(DefaultFont, c.direction, c.size);
        SetColor(Yellow);
        OutTextXY(10, 20, c.text);
        ExpectPicture(c.left, c.top, c.picture, Yellow);
        // The size 3 picture lists only 15 of the 24 rows in its cell. The four set rows become
        // 12, and this count shows that the rows left out are black too.
        EXPECT_EQ(CountNonBlack(), CountMarks(c.picture));
    }
}

TEST_F(GraphTest, TextIsClippedAndTransparent) {
    SetFillStyle(SolidFill, Blue);
    Bar(0, 0, 639, 479);
    SetColor(White);
    // Four columns and four rows of the first block fit on the screen; the second block would
    // start at x = 644 and vanishes completely.
    OutTextXY(636, 476, "██");
    // Columns 4..7 and rows 6..7 of the block remain and land on x 0..3, y 0..1, so (3, 1) is its
    // last visible pixel.
    OutTextXY(-4, -6, "█");
    // Spaces set no pixels, and the blue below must survive: text paints its strokes and leaves
    // the rest of the cell alone.
    OutTextXY(100, 100, "   ");
    EXPECT_EQ(GetPixel(636, 476), White);
    EXPECT_EQ(GetPixel(639, 479), White);
    EXPECT_EQ(GetPixel(635, 476), Blue);
    EXPECT_EQ(GetPixel(3, 1), White);
    EXPECT_EQ(GetPixel(4, 1), Blue);
    EXPECT_EQ(GetPixel(3, 2), Blue);
    EXPECT_EQ(GetPixel(100, 100), Blue);
    // Far-off text of both fonts and directions draws nothing and returns.
    const int before = CountNonBlack();
    for (const int font : {DefaultFont, SmallFont}) {
        for (const int direction : {HorizDir, VertDir}) {
            SetTextStyle(font, direction, 4);
            // Starting this close to the limits of int, adding a character's width or height to
            // the position can go past the range, so both fonts must cope with that.
            OutTextXY(INT_MAX, INT_MIN, "Feld");
            OutTextXY(INT_MIN, INT_MAX, "Feld");
            OutTextXY(INT_MIN, INT_MIN, "Feld");
        }
    }
    EXPECT_EQ(CountNonBlack(), before);
}

TEST_F(GraphTest, TextWidthAndHeightOfTheBitmapFont) {
    SetTextStyle(DefaultFont, HorizDir, 1);
    // Ten characters, including the spaces, at 8 pixels each. At size 3 a character is 24 pixels
    // wide and high, so "ab" measures 48 by 24.
    EXPECT_EQ(TextWidth("Schlupf : "), 80);
    EXPECT_EQ(TextHeight("Schlupf : "), 8);
    SetTextStyle(DefaultFont, HorizDir, 3);
    EXPECT_EQ(TextWidth("ab"), 48);
    EXPECT_EQ(TextHeight("ab"), 24);
    // The user char size scales only the stroked font.
    SetUserCharSize(7, 10, 1, 1);
    EXPECT_EQ(TextWidth("ab"), 48);
}

// The rows and columns that a text covers on an otherwise black screen.
struct Extent {
    // The bounds start inside out, so the first pixel found sets all four through min and max. On
    // a black screen right stays below left. Once set, all four are inclusive.
    int left = ScreenWidth;
    int right = -1;
    int top = ScreenHeight;
    int bottom = -1;
};

Extent DrawnExtent() {
    Extent e;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            if (GetPixel(x, y) != 0) {
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
            }
        }
    }
    return e;
}

TEST_F(GraphTest, StrokedFontSizes) {
    // Capital letters grow with the size, 6 pixels tall at size 4; the text stays inside its
    // TextWidth x TextHeight box below and right of (x, y).
    const struct {
        int size;
        // Inclusive limits for the height in pixels, with some room because scaled strokes are
        // rounded to whole pixels.
        int minHeight, maxHeight;
    } cases[] = {{3, 4, 6}, {4, 6, 7}, {5, 7, 9}, {7, 10, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        ResetGraphics();
        SetTextStyle(SmallFont, HorizDir, c.size);
        OutTextXY(100, 100, "HEX");
        const Extent e = DrawnExtent();
        const int height = e.bottom - e.top + 1;
        EXPECT_GE(height, c.minHeight);
        EXPECT_LE(height, c.maxHeight);
        EXPECT_GE(e.left, 100);
        EXPECT_GE(e.top, 100);
        EXPECT_LE(e.right, 100 + TextWidth("HEX"));
        EXPECT_LE(e.bottom, 100 + TextHeight("HEX"));
        EXPECT_GT(TextWidth("HEX"), TextWidth("HE"));
    }
}

TEST_F(GraphTest, UserCharSizeScalesTheStrokedFont) {
    SetTextStyle(SmallFont, HorizDir, 4);
    const int natural = TextWidth("0.0500");
    const int naturalHeight = TextHeight("0.0500");
    SetUserCharSize(2, 1, 1, 1);
    // The arguments are two fractions, width 2/1 and height 1/1, so the width doubles and the
    // height stays. One pixel of tolerance allows for rounding of the scaled width.
    EXPECT_NEAR(TextWidth("0.0500"), 2 * natural, 1);
    EXPECT_EQ(TextHeight("0.0500"), naturalHeight);
    SetUserCharSize(1, 1, 1, 1);
    EXPECT_EQ(TextWidth("0.0500"), natural);
    // The user factors are back at 1/1 by now, so the doubled width comes from the size alone: 8
    // is twice 4.
    SetTextStyle(SmallFont, HorizDir, 8);
    EXPECT_NEAR(TextWidth("0.0500"), 2 * natural, 1);
}

TEST_F(GraphTest, TextLogRecordsEachOutTextXY) {
    // Logging is off until it is switched on, so this text is drawn but must not appear among the
    // two entries below.
    OutTextXY(1, 2, "no log");
    SetTextLogging(true);
    SetColor(Yellow);
    OutTextXY(180, 440, "[+] Kurvenbewegung an ");
    SetColor(White);
    // Starts left of the screen and is still recorded: the log holds the calls made, not what was
    // visible. Its text has to come back unchanged, umlaut included.
    OutTextXY(-5, 7, "grün");
    // Stops the test on a wrong count, since the lines below index the first two entries.
    ASSERT_EQ(DrawnTexts().size(), 2u);
    EXPECT_EQ(DrawnTexts()[0].x, 180);
    EXPECT_EQ(DrawnTexts()[0].y, 440);
    EXPECT_EQ(DrawnTexts()[0].color, Yellow);
    EXPECT_EQ(DrawnTexts()[0].text, "[+] Kurvenbewegung an ");
    EXPECT_EQ(DrawnTexts()[1].text, "grün");
    ClearDrawnTexts();
    EXPECT_TRUE(DrawnTexts().empty());
}

} // namespace
