// Access to the font tables that tools/fontgen.cpp generates at build time (font_tables.h in
// the build tree). Owns no state; the tables are constant data compiled into the program.
#include "platform/fonts.h"

#include "font_tables.h"

const std::uint8_t* Glyph8x8(std::uint8_t code) {
    return FontTable8x8[code];
}

const std::uint8_t* Glyph8x16(std::uint8_t code) {
    return FontTable8x16[code];
}

const StrokeGlyph& SmallFontGlyph(std::uint8_t code) {
    return StrokeGlyphTable[code];
}

int SmallFontCellHeight() {
    return StrokeCellHeight;
}

int SmallFontBaselineY() {
    return StrokeBaselineY;
}

int SmallFontCapTopY() {
    return StrokeCapTopY;
}
