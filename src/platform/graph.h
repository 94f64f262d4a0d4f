// The graphics screen: a 640 x 480 picture of 16 palette colours that every demonstration draws
// into, with the drawing state (position, colour, line style, write mode, fill style, text style)
// of a classic raster graphics library. Every operation writes the same plain index buffer; the
// window, the terminal and the headless runner only show or save it, so their pictures agree.
// Every coordinate is safe: whatever lies outside 0..639 x 0..479 is clipped away.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- Constants ---------------------------------------------------------------------------

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 480;

// Palette colours (the standard 16-colour palette).
enum : int {
    Black = 0,
    Blue = 1,
    Green = 2,
    Cyan = 3,
    Red = 4,
    Magenta = 5,
    Brown = 6,
    LightGray = 7,
    DarkGray = 8,
    LightBlue = 9,
    LightGreen = 10,
    LightCyan = 11,
    LightRed = 12,
    LightMagenta = 13,
    Yellow = 14,
    White = 15,
};

// The 16 palette colours as 0xRRGGBB.
extern const std::uint32_t PaletteRgb[16];

// Standard fill patterns for SetFillStyle; UserFill is what SetFillPattern installs.
enum : int {
    EmptyFill = 0,      // background colour
    SolidFill = 1,      // fill colour everywhere
    LineFill = 2,       // horizontal lines
    LtSlashFill = 3,    // thin /// lines
    SlashFill = 4,      // thick /// lines
    BkSlashFill = 5,    // thick \\\ lines
    LtBkSlashFill = 6,  // thin \\\ lines
    HatchFill = 7,      // light hatch
    XHatchFill = 8,     // heavy cross hatch
    InterleaveFill = 9, // interleaving lines
    WideDotFill = 10,   // widely spaced dots
    CloseDotFill = 11,  // closely spaced dots
    UserFill = 12,
};

enum : int { SolidLn = 0 };
enum : int { NormWidth = 1, ThickWidth = 3 };
enum : int { CopyPut = 0, XorPut = 1 };
enum : int { DefaultFont = 0, SmallFont = 2 };
enum : int { HorizDir = 0, VertDir = 1 };

// Results of GraphResult / the driver value after a failed InitGraph.
enum : int { GrOk = 0, GrNoInitGraph = -1, GrNotDetected = -2 };

// The one graphics driver and mode this layer offers (VGA, 640 x 480 x 16).
enum : int { DetectDriver = 0, VgaDriver = 9, VgaHiMode = 2 };

struct PointType {
    int x = 0;
    int y = 0;
};

// ---- Start and mode ----------------------------------------------------------------------

// Reports the graphics driver and mode that InitGraph would open (VgaDriver, VgaHiMode), or
// driver = GrNotDetected when no graphics screen is available.
void DetectGraph(int& driver, int& mode);

// Opens the graphics screen: resets every setting (as SetGraphMode), clears the picture and
// shows it instead of the text console. On failure driver holds the negative error code and
// GraphResult returns it. The driver path is accepted and not used.
void InitGraph(int& driver, int& mode, std::string_view driverPath);

// 0 after a successful InitGraph, else the negative error code; reading it resets it to 0.
int GraphResult();

// Restarts the mode with default settings (colour 15, background 0, thickness 1, copy mode,
// solid fill in colour 15, 8 x 8 font size 1, position (0, 0)) and a cleared picture.
void SetGraphMode(int mode);

// Returns to the text console; the picture is kept until the next InitGraph clears it.
void CloseGraph();

// True between a successful InitGraph and CloseGraph.
bool GraphicsOpen();

int GetMaxX(); // 639
int GetMaxY(); // 479

// Clears the picture to the background colour and moves the current position to (0, 0).
void ClearDevice();

// ---- Position ----------------------------------------------------------------------------

void MoveTo(int x, int y);
int GetX();
int GetY();

// ---- Colour and style --------------------------------------------------------------------

void SetColor(int color); // 0..15 (taken modulo 16)
int GetColor();
void SetBkColor(int color);
int GetBkColor();

// Line style: only the solid style is offered; thickness is 1 or 3 pixels.
void SetLineStyle(int style, unsigned pattern, int thickness);
int GetLineThickness();

// CopyPut or XorPut. XOR applies to lines and rectangles only; bars, fills, pixels and text
// always copy. A line drawn twice in XOR mode leaves the picture as it was.
void SetWriteMode(int mode);
int GetWriteMode();

// ---- Lines -------------------------------------------------------------------------------

// Draws from the current position to (x, y), both ends included, and moves there.
void LineTo(int x, int y);

// Draws from (x1, y1) to (x2, y2), both ends included; the current position stays.
// A 3-pixel line is three parallel 1-pixel lines one pixel apart across the line's major
// direction: stacked vertically for lines nearer horizontal, side by side otherwise.
void Line(int x1, int y1, int x2, int y2);

// The outline of the rectangle with corners (x1, y1) and (x2, y2), in the line style in force.
void Rectangle(int x1, int y1, int x2, int y2);

// ---- Fills -------------------------------------------------------------------------------

// Standard pattern 0..11 in the given colour. Pattern bits that are 0 take the background
// colour, bits that are 1 the fill colour (EmptyFill fills with the background colour).
// UserFill takes the last user pattern again; other pattern numbers change nothing.
void SetFillStyle(int pattern, int color);

// A user pattern: 8 bytes, one per pixel row from the top, most significant bit leftmost.
// Patterns are anchored to the screen: pixel (x, y) uses bit (x mod 8) of row (y mod 8).
void SetFillPattern(const std::uint8_t pattern[8], int color);

// The rectangle with corners in any order, inside and edges, in the fill style; no outline.
void Bar(int x1, int y1, int x2, int y2);

// Fills the polygon (even-odd rule) in the fill style, then draws its closed outline in the
// current colour and line style.
void FillPoly(int count, const PointType* points);

// Fills the region around (x, y) bounded by pixels of the border colour with the fill style.
// Terminates and stays inside the border even where the pattern repeats the border colour.
void FloodFill(int x, int y, int borderColor);

void PutPixel(int x, int y, int color);
int GetPixel(int x, int y); // 0 outside the screen

// ---- Circles -----------------------------------------------------------------------------

// A circle of the given radius in the current colour; round on the 640 x 480 screen. With line
// thickness 3 the radii r - 1, r and r + 1 are drawn; a negative radius draws nothing. Circles
// and arcs always copy, never XOR.
void Circle(int x, int y, int radius);

// Counter-clockwise arc from the start to the end angle in whole degrees, 0 = east, 90 = up,
// taken modulo 360 (negative angles too): the circle's pixels whose direction from the centre
// lies in that range. An end at or before the start (after taking both modulo 360) runs on
// through 360, so end = start + 360 draws the whole circle; angles equal as given draw only the
// one pixel in that direction. Thickness as for Circle.
void Arc(int x, int y, int startAngle, int endAngle, int radius);

// ---- Text --------------------------------------------------------------------------------

// font DefaultFont (8 x 8 bitmap font, each font pixel a size x size block; direction
// HorizDir, or VertDir rotated 90 degrees counter-clockwise, reading bottom to top) or
// SmallFont (stroked font, horizontal; sizes 3, 4, 5, 7; any other font number is taken as
// SmallFont). Size 4 is the stroked font's natural size, capitals 6 pixels tall; size n scales
// it by n / 4. Size 0 with SmallFont uses the user char size. Vertical text is the horizontal
// text turned counter-clockwise about (x, y): it occupies columns x .. x + TextHeight - 1 and
// rows y - TextWidth + 1 .. y, its first character at the bottom.
void SetTextStyle(int font, int direction, int size);

// Scales the stroked font by multX / divX and multY / divY of its natural size (size 4), so
// SetUserCharSize(1, 1, 1, 1) draws as size 4, until the next SetTextStyle. The 8 x 8 font
// ignores it. Zero or negative arguments are ignored.
void SetUserCharSize(int multX, int divX, int multY, int divY);

// Draws UTF-8 text with its top-left corner at (x, y) in the current colour. Only set font
// pixels are written, so blanks draw nothing. Text is always copied, never XORed. Every
// character must exist in code page 437 (see text.h). The current position stays.
void OutTextXY(int x, int y, std::string_view text);

// Width and height in pixels of the text in the text style in force.
int TextWidth(std::string_view text);
int TextHeight(std::string_view text);

// ---- Keeping the screen ------------------------------------------------------------------

// Keeps the picture and every drawing setting (position, colours, line, write mode, fill and
// text style, whether the graphics screen is open), replacing what was kept before;
// RestoreKeptGraphics puts them back exactly, once, and marks the picture changed. For a sheet
// drawn over the screen and taken away again. The log of drawn texts is not kept: what was
// drawn meanwhile stays logged.
void KeepGraphics();
void RestoreKeptGraphics();

// ---- Inspection (tests, the headless runner, the backends) --------------------------------

// The picture: ScreenWidth * ScreenHeight palette indices, row by row.
const std::uint8_t* FrameBuffer();

// One OutTextXY as it was drawn.
struct DrawnText {
    int x = 0;
    int y = 0;
    int color = 0;
    std::string text; // UTF-8
    // The rectangle the text's cells occupy (inclusive), in the style it was drawn in: for
    // vertical text turned about (x, y) as SetTextStyle describes.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // How many times the whole picture had been cleared (a mode set or ClearDevice) before the
    // text was drawn: texts of one value were on the screen together unless partly erased.
    int screen = 0;
};

// Texts drawn since the last ClearDrawnTexts (kept only while logging is on).
void SetTextLogging(bool on);
const std::vector<DrawnText>& DrawnTexts();
void ClearDrawnTexts();

// Restores the power-on state: settings of SetGraphMode, a black picture, the console shown,
// no log. For test fixtures and program start.
void ResetGraphics();
