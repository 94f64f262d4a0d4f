// The graphics screen: the 640 x 480 index picture and the drawing state of the raster library
// (position, colours, thickness, write mode, fill style, text style), with every drawing
// operation clipped to the screen in wide arithmetic. Relies on the backend for whether
// graphics can open and for marking the picture changed, on text.h for code page 437 and on
// fonts.h for the glyphs. Leaves behind only the picture and the settings the caller made.
#include "platform/graph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "platform/backend.h"
#include "platform/fonts.h"
#include "platform/text.h"
#include "platform/types.h"

const std::uint32_t PaletteRgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

__extension__ typedef __int128 Wide;

constexpr int MaxX = ScreenWidth - 1;
constexpr int MaxY = ScreenHeight - 1;
constexpr std::size_t PixelCount = std::size_t{ScreenWidth} * ScreenHeight;

// Capital letters of the stroked font are this many pixels tall at its natural size (size 4).
constexpr double SmallFontCapPixels = 6.0;

using Pattern = std::array<std::uint8_t, 8>;

// Pixel (x, y) of a pattern fill takes bit 7 - (x & 7) of row y & 7.
Pattern MakePattern(bool (*set)(int column, int row)) {
    Pattern pattern = {};
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            if (set(column, row)) {
                pattern[static_cast<std::size_t>(row)] |=
                    static_cast<std::uint8_t>(0x80u >> column);
            }
        }
    }
    return pattern;
}

int Mod8(int value) {
    return ((value % 8) + 8) % 8;
}

// The standard fill patterns 0 to 11, built from their descriptions.
const std::array<Pattern, 12> StandardPatterns = {
    // EmptyFill: background colour everywhere.
    MakePattern([](int, int) { return false; }),
    // SolidFill.
    MakePattern([](int, int) { return true; }),
    // LineFill: horizontal lines two pixels thick, eight apart.
    MakePattern([](int, int row) { return row < 2; }),
    // LtSlashFill: thin lines rising to the right.
    MakePattern([](int column, int row) { return Mod8(column + row) == 7; }),
    // SlashFill: the same lines three pixels wide.
    MakePattern([](int column, int row) { return Mod8(column + row) >= 5; }),
    // BkSlashFill: three-pixel lines falling to the right.
    MakePattern([](int column, int row) { return Mod8(column - row) <= 2; }),
    // LtBkSlashFill: thin lines falling to the right.
    MakePattern([](int column, int row) { return Mod8(column - row) == 0; }),
    // HatchFill: one horizontal and one vertical line per cell.
    MakePattern([](int column, int row) { return row == 0 || column == 0; }),
    // XHatchFill: crossing diagonals two pixels wide.
    MakePattern(
        [](int column, int row) { return Mod8(column + row) <= 1 || Mod8(column - row) <= 1; }),
    // InterleaveFill: two-pixel dashes, shifted by two on every other row.
    MakePattern([](int column, int row) { return ((column / 2 + row) % 2) == 0; }),
    // WideDotFill: two dots per 8 x 8 cell.
    MakePattern(
        [](int column, int row) { return (column == 0 && row == 0) || (column == 4 && row == 4); }),
    // CloseDotFill: a dot on every other pixel of every other row.
    MakePattern([](int column, int row) { return column % 2 == 0 && row % 2 == 0; }),
};

struct Span {
    int y = 0;
    int left = 0;
    int right = 0;
};

struct SeedPoint {
    int x = 0;
    int y = 0;
};

// The picture and the settings a caller can see: what a kept screen holds and puts back.
struct GraphView {
    std::array<std::uint8_t, PixelCount> pixels = {};

    int currentX = 0;
    int currentY = 0;
    int color = White;
    int bkColor = Black;
    int thickness = NormWidth;
    int writeMode = CopyPut;
    int fillColor = White;
    Pattern fillBits = StandardPatterns[SolidFill];
    Pattern userPattern = StandardPatterns[SolidFill];
    int font = DefaultFont;
    int direction = HorizDir;
    int charSize = 1;
    bool userCharSize = false;
    double userScaleX = 1.0;
    double userScaleY = 1.0;

    bool open = false;
    int result = GrOk;
    int wholeClears = 0; // SetGraphMode and ClearDevice calls, for DrawnText::screen
};

struct GraphState : GraphView {
    bool logging = false;
    std::vector<DrawnText> drawnTexts;

    // Scratch of one operation: a pixel is "marked" when its stamp equals the generation, so a
    // new operation starts with nothing marked by incrementing the generation (the stamps are
    // cleared once every 255 operations, when the generation wraps).
    std::array<std::uint8_t, PixelCount> stamps = {};
    std::uint8_t generation = 0;
    std::vector<std::uint32_t> pending;
    std::vector<Span> spans;
    std::vector<SeedPoint> seeds;
    std::vector<double> crossings;
    bool shapeXor = false;
    std::uint8_t shapeColor = 0;
    std::array<std::array<std::uint8_t, ScreenWidth>, 8> patternRows = {};
    bool patternRowsValid = false;
    Pattern patternRowsBits = {};
    std::uint8_t patternRowsFore = 0;
    std::uint8_t patternRowsBack = 0;

    // What KeepGraphics keeps.
    struct Kept {
        bool valid = false;
        GraphView view;
    };
    Kept kept;

    // The settings of a freshly started mode.
    void resetSettings() {
        currentX = 0;
        currentY = 0;
        color = White;
        bkColor = Black;
        thickness = NormWidth;
        writeMode = CopyPut;
        fillColor = White;
        fillBits = StandardPatterns[SolidFill];
        userPattern = StandardPatterns[SolidFill];
        font = DefaultFont;
        direction = HorizDir;
        charSize = 1;
        userCharSize = false;
        userScaleX = 1.0;
        userScaleY = 1.0;
    }

    void reset() {
        pixels.fill(0);
        resetSettings();
        open = false;
        result = GrOk;
        logging = false;
        drawnTexts.clear();
        wholeClears = 0;
        stamps.fill(0);
        generation = 0;
        pending.clear();
        spans.clear();
        seeds.clear();
        crossings.clear();
        shapeXor = false;
        shapeColor = 0;
        patternRowsValid = false;
        kept.valid = false;
    }
};

GraphState g;

int Colour16(int color) {
    return ((color % 16) + 16) % 16;
}

std::size_t Index(int x, int y) {
    return static_cast<std::size_t>(y) * ScreenWidth + static_cast<std::size_t>(x);
}

bool OnScreen(std::int64_t x, std::int64_t y) {
    return x >= 0 && x <= MaxX && y >= 0 && y <= MaxY;
}

void NextGeneration() {
    ++g.generation;
    if (g.generation == 0) {
        g.stamps.fill(0);
        g.generation = 1;
    }
}

// ---- Shapes: lines, rectangles, outlines ------------------------------------------------------
// In XOR mode every pixel of the whole shape is collected once and inverted once at the end, so
// overlapping strokes (thick lines, corners, self-crossing outlines) still cancel exactly when
// the shape is drawn a second time.

void BeginShape() {
    g.shapeXor = g.writeMode == XorPut;
    g.shapeColor = static_cast<std::uint8_t>(g.color);
    if (g.shapeXor) {
        NextGeneration();
        g.pending.clear();
    }
}

void ShapePixel(std::size_t index) {
    if (!g.shapeXor) {
        g.pixels[index] = g.shapeColor;
        return;
    }
    if (g.stamps[index] != g.generation) {
        g.stamps[index] = g.generation;
        g.pending.push_back(static_cast<std::uint32_t>(index));
    }
}

void EndShape() {
    if (g.shapeXor) {
        for (const std::uint32_t index : g.pending) {
            g.pixels[index] ^= g.shapeColor;
        }
        g.pending.clear();
    }
    MarkChanged();
}

Wide FloorDiv(Wide a, Wide b) {
    Wide q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

Wide CeilDiv(Wide a, Wide b) {
    return -FloorDiv(-a, b);
}

// Calls plot(index) with the framebuffer index of every on-screen pixel of the Bresenham line
// from (x1, y1) to (x2, y2), both ends included. Step i along the major axis moves the minor
// axis by j(i) = floor((2 i minor + major) / (2 major)), i.e. i * minor / major rounded with
// halves away from the start. The visible range of i is found in closed form, so a line of any
// length costs no more than the pixels it leaves on the screen, and the pixels that remain are
// exactly those of the unclipped line.
template <class Plot>
void RasterLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Plot&& plot) {
    const std::int64_t dx = x2 - x1;
    const std::int64_t dy = y2 - y1;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    // Major/minor coordinates: a = major, b = minor.
    const std::int64_t a1 = xMajor ? x1 : y1;
    const std::int64_t b1 = xMajor ? y1 : x1;
    const std::int64_t da = xMajor ? dx : dy;
    const std::int64_t db = xMajor ? dy : dx;
    const std::int64_t major = da < 0 ? -da : da;
    const std::int64_t minor = db < 0 ? -db : db;
    const std::int64_t sa = da < 0 ? -1 : 1;
    const std::int64_t sb = db < 0 ? -1 : 1;

    std::int64_t iLo = 0;
    std::int64_t iHi = major;
    std::int64_t j = 0;
    std::int64_t remainder = major; // 2 i minor + major - 2 major j, kept in 0 .. 2 major - 1
    if (!OnScreen(x1, y1) || !OnScreen(x2, y2)) {
        const std::int64_t aMax = xMajor ? MaxX : MaxY;
        const std::int64_t bMax = xMajor ? MaxY : MaxX;
        // Steps whose major coordinate lies on the screen.
        if (sa > 0) {
            iLo = std::max(iLo, -a1);
            iHi = std::min(iHi, aMax - a1);
        } else {
            iLo = std::max(iLo, a1 - aMax);
            iHi = std::min(iHi, a1);
        }
        // Minor offsets j that lie on the screen.
        std::int64_t jLo = 0;
        std::int64_t jHi = minor;
        if (sb > 0) {
            jLo = std::max(jLo, -b1);
            jHi = std::min(jHi, bMax - b1);
        } else {
            jLo = std::max(jLo, b1 - bMax);
            jHi = std::min(jHi, b1);
        }
        if (iLo > iHi || jLo > jHi) {
            return;
        }
        if (minor > 0) {
            const Wide twoMajor = Wide{2} * major;
            const Wide twoMinor = Wide{2} * minor;
            // j(i) >= jLo  <=>  i >= (2 major jLo - major) / (2 minor)
            const Wide first = CeilDiv(twoMajor * jLo - major, twoMinor);
            // j(i) <= jHi  <=>  i < (2 major (jHi + 1) - major) / (2 minor)
            const Wide last = CeilDiv(twoMajor * (jHi + 1) - major, twoMinor) - 1;
            iLo = static_cast<std::int64_t>(std::max<Wide>(iLo, first));
            iHi = static_cast<std::int64_t>(std::min<Wide>(iHi, last));
            if (iLo > iHi) {
                return;
            }
        }
        if (major > 0) {
            const Wide numerator = Wide{2} * iLo * minor + major;
            j = static_cast<std::int64_t>(numerator / (Wide{2} * major));
            remainder = static_cast<std::int64_t>(numerator % (Wide{2} * major));
        }
    }
    const std::int64_t a = a1 + sa * iLo;
    const std::int64_t b = b1 + sb * j;
    std::int64_t index = xMajor ? b * ScreenWidth + a : a * ScreenWidth + b;
    const std::int64_t majorStep = xMajor ? sa : sa * ScreenWidth;
    const std::int64_t minorStep = xMajor ? sb * ScreenWidth : sb;
    const std::int64_t twoMinor = 2 * minor;
    const std::int64_t twoMajor = 2 * major;
    for (std::int64_t count = iHi - iLo; count >= 0; --count) {
        plot(static_cast<std::size_t>(index));
        index += majorStep;
        remainder += twoMinor;
        if (remainder >= twoMajor) {
            remainder -= twoMajor;
            index += minorStep;
        }
    }
}

// One line of the current thickness into the shape being built: a 3-pixel line is three
// parallel 1-pixel lines, stacked vertically when the line is nearer horizontal, else side by
// side.
void ShapeLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    const auto plot = [](std::size_t index) { ShapePixel(index); };
    if (g.thickness != ThickWidth) {
        RasterLine(x1, y1, x2, y2, plot);
        return;
    }
    const std::int64_t adx = x2 > x1 ? x2 - x1 : x1 - x2;
    const std::int64_t ady = y2 > y1 ? y2 - y1 : y1 - y2;
    const bool nearHorizontal = adx >= ady;
    for (int offset = -1; offset <= 1; ++offset) {
        const std::int64_t ox = nearHorizontal ? 0 : offset;
        const std::int64_t oy = nearHorizontal ? offset : 0;
        RasterLine(x1 + ox, y1 + oy, x2 + ox, y2 + oy, plot);
    }
}

// ---- Fills ------------------------------------------------------------------------------------

// The eight screen-wide rows of the fill style, rebuilt when the pattern or its colours change,
// so that every fill is a copy of row y mod 8.
const std::uint8_t* PatternRow(int y) {
    const auto fore = static_cast<std::uint8_t>(g.fillColor);
    const auto back = static_cast<std::uint8_t>(g.bkColor);
    if (!g.patternRowsValid || g.patternRowsBits != g.fillBits || g.patternRowsFore != fore ||
        g.patternRowsBack != back) {
        for (std::size_t row = 0; row < 8; ++row) {
            for (std::size_t x = 0; x < ScreenWidth; ++x) {
                const bool set = ((g.fillBits[row] >> (7 - (x & 7))) & 1u) != 0;
                g.patternRows[row][x] = set ? fore : back;
            }
        }
        g.patternRowsValid = true;
        g.patternRowsBits = g.fillBits;
        g.patternRowsFore = fore;
        g.patternRowsBack = back;
    }
    return g.patternRows[static_cast<std::size_t>(y & 7)].data();
}

// Row y from left to right (both on the screen, left <= right) in the fill style.
void FillRow(int y, int left, int right) {
    const std::uint8_t bits = g.fillBits[static_cast<std::size_t>(y & 7)];
    if (bits == 0xFF || bits == 0x00) {
        std::memset(g.pixels.data() + Index(left, y), bits == 0xFF ? g.fillColor : g.bkColor,
                    static_cast<std::size_t>(right - left + 1));
        return;
    }
    std::memcpy(g.pixels.data() + Index(left, y), PatternRow(y) + left,
                static_cast<std::size_t>(right - left + 1));
}

std::int64_t Clamp64(std::int64_t value, std::int64_t lo, std::int64_t hi) {
    return std::min(std::max(value, lo), hi);
}

// ---- Circles ----------------------------------------------------------------------------------

// The circle pixel above the centre at column offset x (0 <= x <= r): the row offset y that
// the midpoint rule picks, the integer nearest to sqrt(r^2 - x^2) with halves rounded up, i.e.
// the largest y >= 0 with y (y - 1) < r^2 - x^2.
std::int64_t CircleRow(std::int64_t radius, std::int64_t x) {
    const std::int64_t d = radius * radius - x * x;
    if (d <= 0) {
        return 0;
    }
    auto y = static_cast<std::int64_t>(0.5 + std::sqrt(static_cast<double>(d)));
    while (y > 0 && y * (y - 1) >= d) {
        --y;
    }
    while ((y + 1) * y < d) {
        ++y;
    }
    return y;
}

// Calls plot(px, py) for the on-screen pixels of a midpoint circle. The octants where the
// circle runs nearer horizontal are walked by column offset, the others by row offset, each
// only over the offsets that fall on the screen, so huge radii and centres stay cheap. Points
// where octants meet may be reported twice.
template <class Plot>
void RasterCircle(std::int64_t cx, std::int64_t cy, std::int64_t radius, Plot&& plot) {
    if (radius < 0) {
        return;
    }
    if (cx + radius < 0 || cx - radius > MaxX || cy + radius < 0 || cy - radius > MaxY) {
        return;
    }
    // Last offset of the first octant: the largest x with x <= CircleRow(x).
    auto octantEnd = static_cast<std::int64_t>(static_cast<double>(radius) / std::sqrt(2.0));
    while (octantEnd > 0 && octantEnd > CircleRow(radius, octantEnd)) {
        --octantEnd;
    }
    while (octantEnd + 1 <= radius && octantEnd + 1 <= CircleRow(radius, octantEnd + 1)) {
        ++octantEnd;
    }
    const auto report = [&](std::int64_t px, std::int64_t py) {
        if (OnScreen(px, py)) {
            plot(static_cast<int>(px), static_cast<int>(py));
        }
    };
    const auto walk = [&](std::int64_t centre, std::int64_t limit, bool byColumn) {
        // Offsets x for which centre + x or centre - x lies in 0..limit.
        const std::array<std::array<std::int64_t, 2>, 2> ranges = {{
            {std::max<std::int64_t>(0, -centre), std::min(octantEnd, limit - centre)},
            {std::max<std::int64_t>(0, centre - limit), std::min(octantEnd, centre)},
        }};
        for (const auto& range : ranges) {
            for (std::int64_t x = range[0]; x <= range[1]; ++x) {
                const std::int64_t y = CircleRow(radius, x);
                if (byColumn) {
                    report(cx + x, cy - y);
                    report(cx - x, cy - y);
                    report(cx + x, cy + y);
                    report(cx - x, cy + y);
                } else {
                    report(cx + y, cy - x);
                    report(cx - y, cy - x);
                    report(cx + y, cy + x);
                    report(cx - y, cy + x);
                }
            }
        }
    };
    walk(cx, MaxX, true);
    walk(cy, MaxY, false);
}

// Radii of a circle or arc: one, or three one pixel apart for the 3-pixel line.
template <class Plot> void RasterThickCircle(int x, int y, int radius, Plot&& plot) {
    const std::int64_t r = radius;
    if (g.thickness == ThickWidth) {
        for (std::int64_t offset = -1; offset <= 1; ++offset) {
            RasterCircle(x, y, r + offset, plot);
        }
    } else {
        RasterCircle(x, y, r, plot);
    }
}

// ---- Text -------------------------------------------------------------------------------------

// Writes a size x size block of the text colour with its top-left corner at (x, y).
void TextBlock(std::int64_t x, std::int64_t y, int size) {
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t right = std::min<std::int64_t>(x + size - 1, MaxX);
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t bottom = std::min<std::int64_t>(y + size - 1, MaxY);
    const auto color = static_cast<std::uint8_t>(g.color);
    for (std::int64_t row = top; row <= bottom; ++row) {
        for (std::int64_t column = left; column <= right; ++column) {
            g.pixels[Index(static_cast<int>(column), static_cast<int>(row))] = color;
        }
    }
}

int BitmapSize() {
    return std::clamp(g.charSize, 1, 10);
}

// Horizontal text: character i's glyph has its top-left at (x + 8 size i, y). Vertical text is
// the horizontal text turned 90 degrees counter-clockwise about (x, y): it reads upwards from
// y, the glyphs' tops face left at x, and character i spans rows y - 8 size (i + 1) + 1 to
// y - 8 size i.
void DrawBitmapText(std::int64_t x, std::int64_t y, const std::string& cp437) {
    const int size = BitmapSize();
    const std::int64_t cell = 8 * std::int64_t{size};
    for (std::size_t i = 0; i < cp437.size(); ++i) {
        const std::int64_t along = cell * static_cast<std::int64_t>(i);
        const bool vertical = g.direction == VertDir;
        const std::int64_t left = vertical ? x : x + along;
        const std::int64_t top = vertical ? y - along - cell + 1 : y;
        if (left > MaxX || top > MaxY || left + cell <= 0 || top + cell <= 0) {
            continue;
        }
        const std::uint8_t* glyph = Glyph8x8(static_cast<std::uint8_t>(cp437[i]));
        if (size == 1 && !vertical && left >= 0 && left + 7 <= MaxX && top >= 0 &&
            top + 7 <= MaxY) {
            // The common case: a whole character of size 1 on the screen.
            const auto color = static_cast<std::uint8_t>(g.color);
            for (int row = 0; row < 8; ++row) {
                std::uint8_t* out =
                    g.pixels.data() + Index(static_cast<int>(left), static_cast<int>(top) + row);
                for (int column = 0; column < 8; ++column) {
                    if (((glyph[row] >> (7 - column)) & 1u) != 0) {
                        out[column] = color;
                    }
                }
            }
            continue;
        }
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                if (((glyph[row] >> (7 - column)) & 1u) == 0) {
                    continue;
                }
                if (vertical) {
                    // Glyph row -> screen column, glyph column -> rows counted up from y.
                    TextBlock(x + std::int64_t{row} * size, y - along - (column + 1) * size + 1,
                              size);
                } else {
                    TextBlock(left + std::int64_t{column} * size, y + std::int64_t{row} * size,
                              size);
                }
            }
        }
    }
}

// Pixels per font unit across and down; size 4 (and the user size 1:1) is the natural size.
void SmallFontScale(double& scaleX, double& scaleY) {
    const double natural =
        SmallFontCapPixels / static_cast<double>(SmallFontBaselineY() - SmallFontCapTopY());
    if (g.userCharSize || g.charSize <= 0) {
        scaleX = natural * g.userScaleX;
        scaleY = natural * g.userScaleY;
        return;
    }
    const double factor = std::min(g.charSize, 10) / 4.0;
    scaleX = natural * factor;
    scaleY = natural * factor;
}

std::int64_t SmallFontAdvanceUnits(const std::string& cp437) {
    std::int64_t units = 0;
    for (const char c : cp437) {
        units += SmallFontGlyph(static_cast<std::uint8_t>(c)).advance;
    }
    return units;
}

// Stroked text: each pen movement in font units (u to the right, v down from the cell top)
// lands at pixel (x + Round(u sx), y + Round(v sy)); vertical text turns that point
// counter-clockwise about (x, y). Strokes are 1-pixel lines in copy mode.
void DrawStrokeText(std::int64_t x, std::int64_t y, const std::string& cp437) {
    double scaleX = 0.0;
    double scaleY = 0.0;
    SmallFontScale(scaleX, scaleY);
    const bool vertical = g.direction == VertDir;
    const auto plot = [](std::size_t index) {
        g.pixels[index] = static_cast<std::uint8_t>(g.color);
    };
    std::int64_t origin = 0;
    for (const char c : cp437) {
        const StrokeGlyph& glyph = SmallFontGlyph(static_cast<std::uint8_t>(c));
        std::int64_t penX = 0;
        std::int64_t penY = 0;
        for (int step = 0; step < glyph.stepCount; ++step) {
            const StrokeStep& s = glyph.steps[step];
            const std::int64_t along = Round64(static_cast<double>(origin + s.x) * scaleX);
            const std::int64_t across = Round64(static_cast<double>(s.y) * scaleY);
            const std::int64_t px = vertical ? x + across : x + along;
            const std::int64_t py = vertical ? y - along : y + across;
            if (s.draw) {
                RasterLine(penX, penY, px, py, plot);
            }
            penX = px;
            penY = py;
        }
        origin += glyph.advance;
    }
}

// The flood fill's test of a pixel: open while it is neither the border colour nor visited.
struct Scan {
    std::uint8_t border = 0;
    std::uint8_t visited = 0;

    bool open(const std::uint8_t* pixels, const std::uint8_t* stamps, int x) const {
        return pixels[x] != border && stamps[x] != visited;
    }

    // The first column from `from` to `to` that is not open (wanted open) or is open (wanted
    // closed), else to + 1. Eight pixels at a time while none of them ends the run.
    int runEnd(const std::uint8_t* pixels, const std::uint8_t* stamps, int from, int to,
               bool openRun) const {
        constexpr std::uint64_t Ones = 0x0101010101010101u;
        constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7Fu;
        // High bit of each byte that is zero.
        const auto zeroBytes = [](std::uint64_t word) {
            return ~(((word & Low7) + Low7) | word | Low7);
        };
        int x = from;
        while (x + 7 <= to) {
            std::uint64_t p = 0;
            std::uint64_t s = 0;
            std::memcpy(&p, pixels + x, 8);
            std::memcpy(&s, stamps + x, 8);
            const std::uint64_t closed =
                zeroBytes(p ^ (Ones * border)) | zeroBytes(s ^ (Ones * visited));
            if (openRun ? closed != 0 : closed != ~Low7) {
                break;
            }
            x += 8;
        }
        while (x <= to && open(pixels, stamps, x) == openRun) {
            ++x;
        }
        return x;
    }
};

} // namespace

// ---- Start and mode ---------------------------------------------------------------------------

void DetectGraph(int& driver, int& mode) {
    if (ActiveBackend().graphicsAvailable) {
        driver = VgaDriver;
        mode = VgaHiMode;
        return;
    }
    driver = GrNotDetected;
    mode = 0;
    g.result = GrNotDetected;
}

void InitGraph(int& driver, int& mode, std::string_view) {
    if (!ActiveBackend().graphicsAvailable) {
        driver = GrNotDetected;
        g.result = GrNotDetected;
        return;
    }
    driver = VgaDriver;
    mode = VgaHiMode;
    g.open = true;
    g.result = GrOk;
    SetGraphMode(mode);
    SetCurrentScreen(ShownScreen::Graphics);
}

int GraphResult() {
    const int result = g.result;
    g.result = GrOk;
    return result;
}

void SetGraphMode(int) {
    ++g.wholeClears;
    g.resetSettings();
    g.pixels.fill(static_cast<std::uint8_t>(g.bkColor));
    MarkChanged();
}

void CloseGraph() {
    g.open = false;
    SetCurrentScreen(ShownScreen::Text);
}

bool GraphicsOpen() {
    return g.open;
}

int GetMaxX() {
    return MaxX;
}
int GetMaxY() {
    return MaxY;
}

void ClearDevice() {
    ++g.wholeClears;
    g.pixels.fill(static_cast<std::uint8_t>(g.bkColor));
    g.currentX = 0;
    g.currentY = 0;
    MarkChanged();
}

// ---- Position ---------------------------------------------------------------------------------

void MoveTo(int x, int y) {
    g.currentX = x;
    g.currentY = y;
}

int GetX() {
    return g.currentX;
}
int GetY() {
    return g.currentY;
}

// ---- Colour and style -------------------------------------------------------------------------

void SetColor(int color) {
    g.color = Colour16(color);
}
int GetColor() {
    return g.color;
}
void SetBkColor(int color) {
    g.bkColor = Colour16(color);
}
int GetBkColor() {
    return g.bkColor;
}

void SetLineStyle(int, unsigned, int thickness) {
    g.thickness = thickness == ThickWidth ? ThickWidth : NormWidth;
}

int GetLineThickness() {
    return g.thickness;
}

void SetWriteMode(int mode) {
    g.writeMode = mode == XorPut ? XorPut : CopyPut;
}
int GetWriteMode() {
    return g.writeMode;
}

// ---- Lines ------------------------------------------------------------------------------------

void LineTo(int x, int y) {
    Line(g.currentX, g.currentY, x, y);
    g.currentX = x;
    g.currentY = y;
}

void Line(int x1, int y1, int x2, int y2) {
    BeginShape();
    ShapeLine(x1, y1, x2, y2);
    EndShape();
}

void Rectangle(int x1, int y1, int x2, int y2) {
    BeginShape();
    ShapeLine(x1, y1, x2, y1);
    ShapeLine(x2, y1, x2, y2);
    ShapeLine(x2, y2, x1, y2);
    ShapeLine(x1, y2, x1, y1);
    EndShape();
}

// ---- Fills ------------------------------------------------------------------------------------

void SetFillStyle(int pattern, int color) {
    if (pattern == UserFill) {
        g.fillBits = g.userPattern;
    } else if (pattern >= EmptyFill && pattern < UserFill) {
        g.fillBits = StandardPatterns[static_cast<std::size_t>(pattern)];
    } else {
        return;
    }
    g.fillColor = Colour16(color);
}

void SetFillPattern(const std::uint8_t pattern[8], int color) {
    std::copy(pattern, pattern + 8, g.userPattern.begin());
    g.fillBits = g.userPattern;
    g.fillColor = Colour16(color);
}

void Bar(int x1, int y1, int x2, int y2) {
    const std::int64_t left = Clamp64(std::min(x1, x2), 0, MaxX);
    const std::int64_t right = Clamp64(std::max(x1, x2), 0, MaxX);
    const std::int64_t top = Clamp64(std::min(y1, y2), 0, MaxY);
    const std::int64_t bottom = Clamp64(std::max(y1, y2), 0, MaxY);
    if (std::max(x1, x2) < 0 || std::min(x1, x2) > MaxX || std::max(y1, y2) < 0 ||
        std::min(y1, y2) > MaxY) {
        return;
    }
    for (std::int64_t y = top; y <= bottom; ++y) {
        FillRow(static_cast<int>(y), static_cast<int>(left), static_cast<int>(right));
    }
    MarkChanged();
}

void FillPoly(int count, const PointType* points) {
    if (count <= 0 || points == nullptr) {
        return;
    }
    // Inside: every pixel whose centre lies inside by the even-odd rule, row by row. An edge
    // counts on a row y when y lies in [its top, its bottom), so shared vertices count once.
    std::int64_t minY = points[0].y;
    std::int64_t maxY = points[0].y;
    for (int i = 1; i < count; ++i) {
        minY = std::min<std::int64_t>(minY, points[i].y);
        maxY = std::max<std::int64_t>(maxY, points[i].y);
    }
    const std::int64_t firstRow = std::max<std::int64_t>(minY, 0);
    const std::int64_t lastRow = std::min<std::int64_t>(maxY, MaxY);
    for (std::int64_t y = firstRow; y <= lastRow; ++y) {
        g.crossings.clear();
        for (int i = 0; i < count; ++i) {
            const PointType& p = points[i];
            const PointType& q = points[(i + 1) % count];
            const std::int64_t top = std::min(p.y, q.y);
            const std::int64_t bottom = std::max(p.y, q.y);
            if (top == bottom || y < top || y >= bottom) {
                continue;
            }
            const double t = static_cast<double>(y - p.y) /
                             (static_cast<double>(q.y) - static_cast<double>(p.y));
            g.crossings.push_back(p.x + t * (static_cast<double>(q.x) - p.x));
        }
        std::sort(g.crossings.begin(), g.crossings.end());
        for (std::size_t k = 0; k + 1 < g.crossings.size(); k += 2) {
            const double from = std::max(std::ceil(g.crossings[k]), 0.0);
            const double to = std::min(std::floor(g.crossings[k + 1]), static_cast<double>(MaxX));
            if (from <= to) {
                FillRow(static_cast<int>(y), static_cast<int>(from), static_cast<int>(to));
            }
        }
    }
    // Outline: the closed polygon in the current colour, thickness and write mode.
    BeginShape();
    for (int i = 0; i < count; ++i) {
        const PointType& p = points[i];
        const PointType& q = points[(i + 1) % count];
        ShapeLine(p.x, p.y, q.x, q.y);
    }
    EndShape();
}

void FloodFill(int x, int y, int borderColor) {
    const auto border = static_cast<std::uint8_t>(Colour16(borderColor));
    if (!OnScreen(x, y) || g.pixels[Index(x, y)] == border) {
        return;
    }
    // First find the region on the picture as it stands, marking visited pixels, then paint it:
    // pattern pixels that happen to have the border colour cannot stop or leak the fill.
    NextGeneration();
    const Scan scan = {border, g.generation};
    g.spans.clear();
    g.seeds.clear();
    g.seeds.push_back({x, y});
    while (!g.seeds.empty()) {
        const SeedPoint seed = g.seeds.back();
        g.seeds.pop_back();
        const std::uint8_t* pixelRow = g.pixels.data() + Index(0, seed.y);
        std::uint8_t* stampRow = g.stamps.data() + Index(0, seed.y);
        if (!scan.open(pixelRow, stampRow, seed.x)) {
            continue;
        }
        int left = seed.x;
        while (left > 0 && scan.open(pixelRow, stampRow, left - 1)) {
            --left;
        }
        const int right = scan.runEnd(pixelRow, stampRow, seed.x, MaxX, true) - 1;
        std::fill(stampRow + left, stampRow + right + 1, scan.visited);
        g.spans.push_back({seed.y, left, right});
        // One seed for each run of open pixels next to the span in the rows above and below.
        for (const int row : {seed.y - 1, seed.y + 1}) {
            if (row < 0 || row > MaxY) {
                continue;
            }
            const std::uint8_t* pixels = g.pixels.data() + Index(0, row);
            const std::uint8_t* stamps = g.stamps.data() + Index(0, row);
            int column = scan.runEnd(pixels, stamps, left, right, false);
            while (column <= right) {
                g.seeds.push_back({column, row});
                column = scan.runEnd(pixels, stamps, column, right, true);
                column = scan.runEnd(pixels, stamps, column, right, false);
            }
        }
    }
    for (const Span& span : g.spans) {
        FillRow(span.y, span.left, span.right);
    }
    MarkChanged();
}

void PutPixel(int x, int y, int color) {
    if (!OnScreen(x, y)) {
        return;
    }
    g.pixels[Index(x, y)] = static_cast<std::uint8_t>(Colour16(color));
    MarkChanged();
}

int GetPixel(int x, int y) {
    return OnScreen(x, y) ? g.pixels[Index(x, y)] : 0;
}

// ---- Circles ----------------------------------------------------------------------------------

void Circle(int x, int y, int radius) {
    const auto color = static_cast<std::uint8_t>(g.color);
    RasterThickCircle(x, y, radius, [color](int px, int py) { g.pixels[Index(px, py)] = color; });
    MarkChanged();
}

// The angles are taken modulo 360. The arc covers the circle's pixels whose direction from the
// centre (0 = east, 90 = up) lies from the start angle counter-clockwise to the end angle; an
// end at or before the start (after taking both modulo 360) runs on through 360. Equal angles
// as given draw the single circle pixel in that direction.
void Arc(int x, int y, int startAngle, int endAngle, int radius) {
    const auto color = static_cast<std::uint8_t>(g.color);
    const int start = ((startAngle % 360) + 360) % 360;
    if (startAngle == endAngle) {
        if (radius < 0) {
            return;
        }
        const double rad = start * std::numbers::pi / 180.0;
        const auto plot = [&](std::int64_t r) {
            const std::int64_t px = x + Round64(static_cast<double>(r) * std::cos(rad));
            const std::int64_t py = y - Round64(static_cast<double>(r) * std::sin(rad));
            if (OnScreen(px, py)) {
                g.pixels[Index(static_cast<int>(px), static_cast<int>(py))] = color;
            }
        };
        plot(radius);
        if (g.thickness == ThickWidth) {
            plot(std::int64_t{radius} - 1);
            plot(std::int64_t{radius} + 1);
        }
        MarkChanged();
        return;
    }
    int end = ((endAngle % 360) + 360) % 360;
    if (end <= start) {
        end += 360;
    }
    const double span = end - start;
    // Pixel directions are measured in degrees; the tolerance keeps pixels that lie exactly on
    // a limiting direction (such as 45 degrees) inside despite rounding of atan2.
    constexpr double tolerance = 1e-9;
    RasterThickCircle(x, y, radius, [&](int px, int py) {
        const double angle = std::atan2(static_cast<double>(y) - py, static_cast<double>(px) - x) *
                             180.0 / std::numbers::pi;
        double offset = std::fmod(angle - start + 720.0, 360.0);
        if (offset > 360.0 - tolerance) {
            offset -= 360.0;
        }
        if (offset <= span + tolerance) {
            g.pixels[Index(px, py)] = color;
        }
    });
    MarkChanged();
}

// ---- Text -------------------------------------------------------------------------------------

void SetTextStyle(int font, int direction, int size) {
    g.font = font == DefaultFont ? DefaultFont : SmallFont;
    g.direction = direction == VertDir ? VertDir : HorizDir;
    g.charSize = size;
    g.userCharSize = false;
    g.userScaleX = 1.0;
    g.userScaleY = 1.0;
}

void SetUserCharSize(int multX, int divX, int multY, int divY) {
    if (multX <= 0 || divX <= 0 || multY <= 0 || divY <= 0) {
        return;
    }
    g.userCharSize = true;
    g.userScaleX = static_cast<double>(multX) / divX;
    g.userScaleY = static_cast<double>(multY) / divY;
}

void OutTextXY(int x, int y, std::string_view text) {
    const std::string cp437 = Cp437OrDie(text);
    if (g.logging) {
        const int width = TextWidth(text);
        const int height = TextHeight(text);
        DrawnText drawn{x, y, g.color, std::string(text)};
        drawn.screen = g.wholeClears;
        if (g.direction == VertDir) {
            drawn.left = x;
            drawn.top = ClipToPixel(std::int64_t{y} - width + 1);
            drawn.right = ClipToPixel(std::int64_t{x} + height - 1);
            drawn.bottom = y;
        } else {
            drawn.left = x;
            drawn.top = y;
            drawn.right = ClipToPixel(std::int64_t{x} + width - 1);
            drawn.bottom = ClipToPixel(std::int64_t{y} + height - 1);
        }
        g.drawnTexts.push_back(drawn);
    }
    if (g.font == DefaultFont) {
        DrawBitmapText(x, y, cp437);
    } else {
        DrawStrokeText(x, y, cp437);
    }
    MarkChanged();
}

int TextWidth(std::string_view text) {
    const std::string cp437 = Cp437OrDie(text);
    if (g.font == DefaultFont) {
        const std::int64_t width =
            std::int64_t{8} * BitmapSize() * static_cast<std::int64_t>(cp437.size());
        return static_cast<int>(std::min<std::int64_t>(width, std::numeric_limits<int>::max()));
    }
    double scaleX = 0.0;
    double scaleY = 0.0;
    SmallFontScale(scaleX, scaleY);
    return Round(static_cast<double>(SmallFontAdvanceUnits(cp437)) * scaleX);
}

int TextHeight(std::string_view) {
    if (g.font == DefaultFont) {
        return 8 * BitmapSize();
    }
    double scaleX = 0.0;
    double scaleY = 0.0;
    SmallFontScale(scaleX, scaleY);
    return Round(SmallFontCellHeight() * scaleY);
}

// ---- Keeping the screen -----------------------------------------------------------------------

void KeepGraphics() {
    g.kept.valid = true;
    g.kept.view = static_cast<const GraphView&>(g);
}

void RestoreKeptGraphics() {
    GraphState::Kept& k = g.kept;
    if (!k.valid) {
        return;
    }
    k.valid = false;
    static_cast<GraphView&>(g) = k.view;
    // The rows of the fill pattern are worked out again from the settings put back.
    g.patternRowsValid = false;
    MarkChanged();
}

// ---- Inspection -------------------------------------------------------------------------------

const std::uint8_t* FrameBuffer() {
    return g.pixels.data();
}

void SetTextLogging(bool on) {
    g.logging = on;
}
const std::vector<DrawnText>& DrawnTexts() {
    return g.drawnTexts;
}
void ClearDrawnTexts() {
    g.drawnTexts.clear();
}

void ResetGraphics() {
    g.reset();
    SetCurrentScreen(ShownScreen::Text);
    MarkChanged();
}
