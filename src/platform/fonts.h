// Font tables compiled into the program, indexed by code page 437 byte: the 8 x 8 and 8 x 16
// glyphs of the VGA console fonts and the small stroked font, generated at build time by
// tools/fontgen.cpp from Debian's font files. Bytes 0x01..0x1F and 0x7F show the VGA symbols
// (smileys, arrows, the house).
#pragma once

#include <cstdint>

// The glyphs come from the VGA console fonts Uni2-VGA8 and Uni2-VGA16 of console-setup-linux,
// with the box-drawing characters and control-byte symbols of FullGreek-VGA8/16 where Uni2 lacks
// or only approximates them; for the 8 x 8 glyphs the Greek letters of iso07.f08, and the box
// pieces and the few signs no 8 x 8 font with a Unicode table holds from the code page 865 font
// cp865-8x8, both of console-data. The stroked font below comes from the Hershey simplex roman
// and Greek fonts of hershey-fonts-data.

// The 8 x 8 glyph: 8 rows from the top, most significant bit leftmost.
const std::uint8_t* Glyph8x8(std::uint8_t code);

// The 8 x 16 glyph of the text console: 16 rows.
const std::uint8_t* Glyph8x16(std::uint8_t code);

// ---- Small stroked font -----------------------------------------------------------------
//
// Glyphs are pen movements in font units. Coordinates: x to the right from the glyph's left
// edge (0 .. advance), y downwards from the top of the character cell (0 .. SmallFontCellHeight()).
// Metrics of the cell, in font units from its top:
//   cell height 32, capitals from y = 4 to the baseline at y = 25 (21 units tall), lower-case
//   x-height from y = 11, descenders down to y = 32; umlaut dots and accents above capitals lie
//   in y = 0..2, above lower case in y = 6..8. Digits are 20 units wide, capitals 8 (I) to 24
//   (M, W), the blank 16.
//
// Drawing a glyph with its cell's top-left corner at pixel (x0, y0), with scale factors sx and
// sy (pixels per font unit, SmallFontPixelsPerUnit times the text size's magnification):
//   pen = (0, 0); for each step s: p = (x0 + Round(s.x * sx), y0 + Round(s.y * sy));
//   if s.draw, a 1-pixel line from pen to p; pen = p.
// The next glyph starts at x0 + advance * sx (accumulate in font units or doubles, round per
// glyph, so that the text does not drift). A glyph with advance 0 is one the font lacks
// (control bytes, box drawing, blocks): it draws nothing and takes no room.

// Natural scale: pixels per font unit at which capitals are 6 pixels tall (21 units) and the
// whole cell about 9 pixels (32 units).
inline constexpr double SmallFontPixelsPerUnit = 6.0 / 21.0;

// One pen movement of a stroked glyph, in font units (see above).
struct StrokeStep {
    std::int8_t x = 0;
    std::int8_t y = 0;
    bool draw = false; // false: move the pen there; true: draw a line to there
};

struct StrokeGlyph {
    int advance = 0; // font units from this glyph's left edge to the next one's
    int stepCount = 0;
    const StrokeStep* steps = nullptr;
    int hershey = 0; // number of the Hershey glyph it is drawn from; 0: a sign drawn without one
};

// The stroked glyph of a code page 437 byte: printable ASCII, the accented letters of code
// page 437 (ä ö ü Ä Ö Ü é ...), ß, the Greek letters (µ σ Ω ...), ° ± ² ÷ · ≤ ≥ ¿ ¡.
const StrokeGlyph& SmallFontGlyph(std::uint8_t code);

// Font units from the top of the cell to its bottom (32), to the baseline (25) and to the top
// of the capitals (4).
int SmallFontCellHeight();
int SmallFontBaselineY();
int SmallFontCapTopY();
