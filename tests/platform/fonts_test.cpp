// Sanity of the generated font tables: the bitmap glyphs sit at their code page 437 bytes and
// the stroked font has every character the screens write, inside its cell. The tables are
// checked against the Debian font files, decoded here on their own, byte by byte.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "platform/text.h"

namespace {

std::uint8_t Code(const char* utf8) {
    const std::optional<std::string> code = Utf8ToCp437(utf8);
    EXPECT_TRUE(code.has_value() && code->size() == 1);
    return code && !code->empty() ? static_cast<std::uint8_t>((*code)[0]) : 0;
}

std::string Rows(const std::uint8_t* glyph, int height) {
    return std::string(reinterpret_cast<const char*>(glyph), static_cast<std::size_t>(height));
}

TEST(FontsTest, BitmapGlyphsSitAtTheirBytes) {
    EXPECT_NE(Rows(Glyph8x8('A'), 8), std::string(8, '\0'));
    EXPECT_NE(Rows(Glyph8x8('A'), 8), Rows(Glyph8x8('B'), 8));
    EXPECT_NE(Rows(Glyph8x16('A'), 16), std::string(16, '\0'));
    EXPECT_NE(Rows(Glyph8x16('A'), 16), Rows(Glyph8x16('B'), 16));
    EXPECT_NE(Rows(Glyph8x8(0x84), 8), Rows(Glyph8x8('a'), 8)); // ä is not a
    // The symbols of the control bytes: a smiley, and a triangle that is not the arrow.
    EXPECT_NE(Rows(Glyph8x16(0x01), 16), std::string(16, '\0'));
    EXPECT_NE(Rows(Glyph8x8(0x10), 8), Rows(Glyph8x8(0x1A), 8));
    EXPECT_NE(Rows(Glyph8x16(0x10), 16), Rows(Glyph8x16(0x1A), 16));
    for (const std::uint8_t blank : {std::uint8_t{' '}, std::uint8_t{0}}) {
        SCOPED_TRACE(blank);
        EXPECT_EQ(Rows(Glyph8x8(blank), 8), std::string(8, '\0'));
        EXPECT_EQ(Rows(Glyph8x16(blank), 16), std::string(16, '\0'));
    }
}

TEST(FontsTest, BlockAndLineCharactersFillTheirCells) {
    // The full block is all ones; the upper and lower half blocks fill the top and the bottom
    // row and never overlap.
    for (const int height : {8, 16}) {
        SCOPED_TRACE(height);
        const auto glyph = [height](std::uint8_t code) {
            return Rows(height == 8 ? Glyph8x8(code) : Glyph8x16(code), height);
        };
        EXPECT_EQ(glyph(0xDB), std::string(static_cast<std::size_t>(height), '\xFF'));
        const std::string upper = glyph(0xDF);
        const std::string lower = glyph(0xDC);
        EXPECT_EQ(upper.front(), '\xFF');
        EXPECT_EQ(lower.back(), '\xFF');
        for (int row = 0; row < height; ++row) {
            EXPECT_EQ(upper[row] & lower[row], 0) << row;
        }
        // ═ has two full rows and nothing else (not the single line ─); ║ the same non-blank
        // bits in every row.
        const std::string across = glyph(0xCD);
        EXPECT_EQ(std::count(across.begin(), across.end(), '\xFF'), 2);
        EXPECT_EQ(std::count(across.begin(), across.end(), '\0'), height - 2);
        const std::string down = glyph(0xBA);
        EXPECT_NE(down[0], '\0');
        EXPECT_EQ(down, std::string(static_cast<std::size_t>(height), down[0]));
    }
}

TEST(FontsTest, StrokedFontHasTheCharactersOfTheScreens) {
    const std::string ascii = "0123456789-+.,:=()/AZaz";
    for (const char ch : ascii) {
        SCOPED_TRACE(std::string(1, ch));
        const StrokeGlyph& glyph = SmallFontGlyph(static_cast<std::uint8_t>(ch));
        EXPECT_GT(glyph.advance, 0);
        ASSERT_GT(glyph.stepCount, 0);
        EXPECT_FALSE(glyph.steps[0].draw); // every glyph starts by moving the pen
    }
    // Digits share one advance, so columns of numbers line up.
    for (char digit = '1'; digit <= '9'; ++digit) {
        EXPECT_EQ(SmallFontGlyph(static_cast<std::uint8_t>(digit)).advance,
                  SmallFontGlyph('0').advance);
    }
    const StrokeGlyph& blank = SmallFontGlyph(' ');
    EXPECT_GT(blank.advance, 0);
    EXPECT_EQ(blank.stepCount, 0);
    EXPECT_EQ(SmallFontGlyph(0xC9).advance, 0); // box drawing: not in the stroked font
}

// Top of a glyph's ink in font units.
int TopY(const StrokeGlyph& glyph) {
    int top = SmallFontCellHeight();
    for (int i = 0; i < glyph.stepCount; ++i) {
        top = std::min(top, static_cast<int>(glyph.steps[i].y));
    }
    return top;
}

TEST(FontsTest, ComposedLettersAddTheirMarkAboveTheBaseLetter) {
    struct Case {
        const char* letter;
        char base;
    };
    const Case cases[] = {{"ä", 'a'}, {"ö", 'o'}, {"ü", 'u'}, {"Ä", 'A'},
                          {"Ö", 'O'}, {"Ü", 'U'}, {"é", 'e'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        const StrokeGlyph& letter = SmallFontGlyph(Code(c.letter));
        const StrokeGlyph& base = SmallFontGlyph(static_cast<std::uint8_t>(c.base));
        EXPECT_EQ(letter.advance, base.advance);
        EXPECT_GT(letter.stepCount, base.stepCount);
        EXPECT_LT(TopY(letter), TopY(base) - 1);
    }
    for (const char* other : {"ß", "µ", "σ", "°", "±", "Ω"}) {
        SCOPED_TRACE(other);
        EXPECT_GT(SmallFontGlyph(Code(other)).stepCount, 0);
    }
}

TEST(FontsTest, StrokesStayInsideTheCell) {
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const StrokeGlyph& glyph = SmallFontGlyph(static_cast<std::uint8_t>(code));
        for (int i = 0; i < glyph.stepCount; ++i) {
            const StrokeStep step = glyph.steps[i];
            EXPECT_GE(step.x, 0);
            EXPECT_LE(step.x, glyph.advance);
            EXPECT_GE(step.y, 0);
            EXPECT_LE(step.y, SmallFontCellHeight());
        }
    }
}

TEST(FontsTest, CapitalsAreSixPixelsAtTheNaturalScale) {
    const StrokeGlyph& h = SmallFontGlyph('H');
    int bottom = 0;
    for (int i = 0; i < h.stepCount; ++i) {
        bottom = std::max(bottom, static_cast<int>(h.steps[i].y));
    }
    EXPECT_EQ(TopY(h), SmallFontCapTopY());
    EXPECT_EQ(bottom, SmallFontBaselineY());
    EXPECT_NEAR((bottom - TopY(h)) * SmallFontPixelsPerUnit, 6.0, 0.01);
    EXPECT_LT(SmallFontBaselineY(), SmallFontCellHeight());
}

// ---- The bitmap tables against the font files ------------------------------------------------

// Glyph rows written as bits, '#' set, most significant bit leftmost.
std::string BitRows(const std::vector<std::string>& rows) {
    std::string out;
    for (const std::string& row : rows) {
        std::uint8_t bits = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            bits = static_cast<std::uint8_t>(bits << 1 | (row.at(i) == '#' ? 1 : 0));
        }
        out.push_back(static_cast<char>(bits));
    }
    return out;
}

TEST(FontsTest, GreekLettersOfTheGraphicsFontAreTheirOwn) {
    // The 8 x 8 Greek letters, as console-data's ISO 8859-7 font draws them.
    struct Case {
        const char* letter;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"α",
         {"........", "........", ".######.", "##...##.", "##...##.", "##...##.", ".#######",
          "........"}},
        {"σ",
         {"........", "........", ".#######", "##...##.", "##...##.", "##...##.", ".#####..",
          "........"}},
        {"π",
         {"........", "........", "########", ".##..##.", ".##..##.", ".##..##.", ".##...##",
          "........"}},
        {"Φ",
         {"..####..", "...##...", ".######.", "##.##.##", ".######.", "...##...", "..####..",
          "........"}},
        {"Θ",
         {".#####..", "##...##.", "##...##.", "#######.", "##...##.", "##...##.", ".#####..",
          "........"}},
        {"ε",
         {"........", "........", ".######.", "##......", ".####...", "##......", ".######.",
          "........"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(Rows(Glyph8x8(Code(c.letter)), 8), BitRows(c.rows));
    }
}

// A PSF1 or PSF2 console font, gzip-compressed: its glyphs and the first glyph its Unicode
// table gives each code point (code points of a sequence do not count).
struct PsfFont {
    int height = 0;
    int glyphCount = 0;
    std::vector<std::uint8_t> glyphs;
    std::map<char32_t, int> glyphOf;
};

std::vector<std::uint8_t> Gunzip(const char* path) {
    std::vector<std::uint8_t> data;
    gzFile file = gzopen(path, "rb");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return data;
    }
    std::uint8_t buffer[8192];
    int got = 0;
    while ((got = gzread(file, buffer, sizeof buffer)) > 0) {
        data.insert(data.end(), buffer, buffer + got);
    }
    EXPECT_EQ(got, 0) << path;
    gzclose(file);
    return data;
}

std::uint32_t Word(const std::vector<std::uint8_t>& d, std::size_t at) {
    return d.at(at) | d.at(at + 1) << 8 | d.at(at + 2) << 16 | std::uint32_t{d.at(at + 3)} << 24;
}

// Next code point of a UTF-8 text; advances at.
char32_t NextUtf8(const std::string& text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text.at(i)); };
    const std::uint8_t lead = byte(at);
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        point = point << 6 | (byte(at + static_cast<std::size_t>(i)) & 0x3F);
    }
    at += static_cast<std::size_t>(extra) + 1;
    return point;
}

PsfFont LoadPsf(const char* path) {
    const std::vector<std::uint8_t> d = Gunzip(path);
    PsfFont font;
    std::size_t at = 0;
    bool table = false;
    bool psf2 = false;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        font.height = d[3];
        font.glyphCount = (d[2] & 1) != 0 ? 512 : 256;
        table = (d[2] & 6) != 0;
        at = 4;
    } else if (d.size() >= 32 && Word(d, 0) == 0x864AB572) {
        psf2 = true;
        at = Word(d, 8);
        table = (Word(d, 12) & 1) != 0;
        font.glyphCount = static_cast<int>(Word(d, 16));
        font.height = static_cast<int>(Word(d, 24));
        EXPECT_EQ(Word(d, 20), Word(d, 24)) << path; // one byte per row
        EXPECT_EQ(Word(d, 28), 8u) << path;
    } else {
        ADD_FAILURE() << path << " is no PSF font";
        return font;
    }
    const std::size_t size = static_cast<std::size_t>(font.glyphCount * font.height);
    EXPECT_GE(d.size(), at + size) << path;
    font.glyphs.assign(d.begin() + static_cast<std::ptrdiff_t>(at),
                       d.begin() + static_cast<std::ptrdiff_t>(std::min(d.size(), at + size)));
    at += size;
    for (int glyph = 0; table && glyph < font.glyphCount && at < d.size(); ++glyph) {
        bool sequence = false;
        for (;;) {
            char32_t point = 0;
            if (psf2) {
                if (d.at(at) == 0xFF || d.at(at) == 0xFE) {
                    sequence = true;
                    if (d.at(at++) == 0xFF) {
                        break;
                    }
                    continue;
                }
                const std::string rest(d.begin() + static_cast<std::ptrdiff_t>(at),
                                       d.begin() +
                                           static_cast<std::ptrdiff_t>(std::min(d.size(), at + 4)));
                std::size_t used = 0;
                point = NextUtf8(rest, used);
                at += used;
            } else {
                point = d.at(at) | d.at(at + 1) << 8;
                at += 2;
                if (point == 0xFFFF) {
                    break;
                }
                if (point == 0xFFFE) {
                    sequence = true;
                    continue;
                }
            }
            if (!sequence) {
                font.glyphOf.try_emplace(point, glyph);
            }
        }
    }
    return font;
}

// The character of every code page 437 byte, 0x00 shown as a blank. The console fonts name the
// triangles of 0x10 and 0x11 by the black pointing triangles U+25B6 and U+25C0.
const char* const Cp437Characters[16] = {
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼", "▶◀↕‼¶§▬↨↑↓→←∟↔▲▼",  " !\"#$%&'()*+,-./", "0123456789:;<=>?",
    "@ABCDEFGHIJKLMNO", "PQRSTUVWXYZ[\\]^_", "`abcdefghijklmno",  "pqrstuvwxyz{|}~⌂",
    "ÇüéâäàåçêëèïîìÄÅ", "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",  "áíóúñÑªº¿⌐¬½¼¡«»",  "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧", "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",  "αßΓπΣσµτΦΘΩδ∞φε∩",  "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",
};

std::vector<char32_t> Cp437CodePoints() {
    std::vector<char32_t> points;
    for (const char* row : Cp437Characters) {
        const std::string text = row;
        std::size_t at = 0;
        while (at < text.size()) {
            points.push_back(NextUtf8(text, at));
        }
        EXPECT_EQ(points.size() % 16, 0u) << row;
    }
    EXPECT_EQ(points.size(), 256u);
    return points;
}

// The font file each byte's glyph comes from, 16 bytes a line: U the Uni2 font, F the FullGreek
// font (the 8 x 16 double-line box pieces and some symbols, which Uni2 shows with single-line
// glyphs or shares with another character), G the ISO 8859-7 font (Greek letters: the 8-pixel
// Uni2 font draws them wrongly), C the code page 865 font at the same byte (the 8 x 8 box
// pieces, all in one design, and signs no 8 x 8 font with a Unicode table holds), 0 a blank.
const char* const Sources8x8[16] = {
    "0UUUUUUUUUUUUUUU", "FFUUUUUUFFUUUUFF", "UUUUUUUUUUUUUUUU", "UUUUUUUUUUUUUUUU",
    "UUUUUUUUUUUUUUUU", "UUUUUUUUUUUUUUUU", "UUUUUUUUUUUUUUUU", "UUUUUUUUUUUUUUUU",
    "UUUUUUUUUUUUUUUU", "UUUUUUUUUUUUUUCU", "UUUUUUUUUCUUUUUU", "UUUCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCC", "CCCCCCCCCCCUUUUU", "GUGGGGUGGGGGCGGC", "CUUUUUUUUUUUUUUU",
};
const char* const Sources8x16[16] = {
    "0FFFUFFUFFFFFFFF", "FFFUUUFFFFUUFFFF", "UUUUUUUUUUUUUUUU", "UUUUUUUUUUUUUUUU",
    "UUUUUUUUUUUUUUUU", "UUUUUUUUUUUUUUUU", "UUUUUUUUUUUUUUUU", "UUUUUUUUUUUUUUUF",
    "UUUUUUUUUUUUUUUU", "UUUUUUUUUUUUUUUU", "UUUUUUUUUUUUUUUU", "UUFFFFFFFFFFFFFF",
    "FFFFFFFFFFFFFFFF", "FFFFFFFFFFFUFFFF", "UUUUUUUUUUUUUUUU", "UUUUUUUUUUUUUUUU",
};

TEST(FontsTest, EveryBitmapGlyphIsTheFontFilesGlyphOfItsCharacter) {
    const std::vector<char32_t> points = Cp437CodePoints();
    ASSERT_EQ(points.size(), 256u);
    struct Table {
        int height;
        const char* const* sources;
        std::map<char, PsfFont> fonts;
    };
    const Table tables[] = {
        {8,
         Sources8x8,
         {{'U', LoadPsf(KV_FONT_PSF8)},
          {'F', LoadPsf(KV_FONT_PSF8_EXTRA)},
          {'G', LoadPsf(KV_FONT_PSF8_GREEK)},
          {'C', LoadPsf(KV_FONT_PSF8_CP865)}}},
        {16, Sources8x16, {{'U', LoadPsf(KV_FONT_PSF16)}, {'F', LoadPsf(KV_FONT_PSF16_EXTRA)}}},
    };
    for (const Table& table : tables) {
        for (const auto& [letter, font] : table.fonts) {
            ASSERT_EQ(font.height, table.height) << letter;
            ASSERT_EQ(font.glyphs.size(), static_cast<std::size_t>(font.glyphCount * font.height));
        }
        for (int code = 0; code < 256; ++code) {
            SCOPED_TRACE(testing::Message() << table.height << " rows, byte " << code);
            const char source = table.sources[code / 16][code % 16];
            const std::uint8_t* glyph = table.height == 8
                                            ? Glyph8x8(static_cast<std::uint8_t>(code))
                                            : Glyph8x16(static_cast<std::uint8_t>(code));
            const std::string actual = Rows(glyph, table.height);
            if (source == '0') {
                EXPECT_EQ(actual, std::string(static_cast<std::size_t>(table.height), '\0'));
                continue;
            }
            const PsfFont& font = table.fonts.at(source);
            int index = code; // the code page 865 font: by byte, the same as 437 here
            if (source != 'C') {
                const auto found = font.glyphOf.find(points[static_cast<std::size_t>(code)]);
                ASSERT_NE(found, font.glyphOf.end());
                index = found->second;
            }
            const auto begin = font.glyphs.begin() + index * font.height;
            EXPECT_EQ(actual, std::string(begin, begin + font.height));
        }
    }
}

// ---- The stroked font against the Hershey files ------------------------------------------------

// Hershey glyph numbers: printable ASCII in the roman simplex font's order.
const int AsciiHershey[95] = {
    699,
    714,
    717,
    733,
    719,
    2271,
    734,
    731,
    721,
    722,
    2219,
    725,
    711,
    724,
    710,
    720, // '
         // '..'/'
    700,
    701,
    702,
    703,
    704,
    705,
    706,
    707,
    708,
    709,
    712,
    713,
    2241,
    726,
    2242,
    715,
    2273,
    501,
    502,
    503,
    504,
    505,
    506,
    507,
    508,
    509,
    510,
    511,
    512,
    513,
    514,
    515, // '@'..'O'
    516,
    517,
    518,
    519,
    520,
    521,
    522,
    523,
    524,
    525,
    526,
    2223,
    804,
    2224,
    2262,
    999,
    730,
    601,
    602,
    603,
    604,
    605,
    606,
    607,
    608,
    609,
    610,
    611,
    612,
    613,
    614,
    615, // '`'..'o'
    616,
    617,
    618,
    619,
    620,
    621,
    622,
    623,
    624,
    625,
    626,
    2225,
    723,
    2226,
    2246,
};

// The Hershey glyph each byte above 0x7E is drawn from: the base letter of an accented one, the
// simplex Greek letters (capitals 527.., small letters 627..), beta for the sharp s; 0 for the
// signs drawn without one. Bytes not listed have no stroked glyph.
const std::map<int, int> UpperHershey = {
    {0x80, 503},  {0x81, 621}, {0x82, 605}, {0x83, 601}, {0x84, 601}, {0x85, 601}, {0x86, 601},
    {0x87, 603},  {0x88, 605}, {0x89, 605}, {0x8A, 605}, {0x8B, 609}, {0x8C, 609}, {0x8D, 609},
    {0x8E, 501},  {0x8F, 501}, {0x90, 505}, {0x93, 615}, {0x94, 615}, {0x95, 615}, {0x96, 621},
    {0x97, 621},  {0x98, 625}, {0x99, 515}, {0x9A, 521}, {0xA0, 601}, {0xA1, 609}, {0xA2, 615},
    {0xA3, 621},  {0xA4, 614}, {0xA5, 514}, {0xA8, 715}, {0xAD, 714}, {0xE0, 627}, {0xE1, 628},
    {0xE2, 529},  {0xE3, 642}, {0xE4, 544}, {0xE5, 644}, {0xE6, 638}, {0xE7, 645}, {0xE8, 547},
    {0xE9, 534},  {0xEA, 550}, {0xEB, 630}, {0xED, 647}, {0xEE, 631}, {0xF1, 0},   {0xF2, 2242},
    {0xF3, 2241}, {0xF6, 724}, {0xF8, 0},   {0xF9, 0},   {0xFA, 0},   {0xFD, 702}, {0xFF, 699},
};

// Glyph strokes of a Hershey .jhf file by glyph number, as pen steps from the glyph's left edge
// and from the top of the stroked font's cell (16 units above the Hershey origin).
std::map<int, std::vector<StrokeStep>> LoadHershey(const char* path) {
    std::map<int, std::vector<StrokeStep>> glyphs;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 10) {
            continue;
        }
        const int number = std::atoi(line.substr(0, 5).c_str());
        const std::size_t pairs = static_cast<std::size_t>(std::atoi(line.substr(5, 3).c_str()));
        std::string body = line.substr(8);
        std::string more;
        while (body.size() < 2 * pairs && std::getline(in, more)) {
            body += more;
        }
        const int left = body.at(0) - 'R';
        std::vector<StrokeStep>& steps = glyphs[number];
        bool penUp = true;
        for (std::size_t i = 1; i < pairs; ++i) {
            if (body.at(2 * i) == ' ' && body.at(2 * i + 1) == 'R') {
                penUp = true;
                continue;
            }
            steps.push_back({static_cast<std::int8_t>(body.at(2 * i) - 'R' - left),
                             static_cast<std::int8_t>(body.at(2 * i + 1) - 'R' + 16), !penUp});
            penUp = false;
        }
    }
    return glyphs;
}

TEST(FontsTest, EveryStrokedGlyphIsDrawnFromItsHersheyGlyph) {
    const std::map<int, std::vector<StrokeStep>> roman = LoadHershey(KV_FONT_ROMAN);
    const std::map<int, std::vector<StrokeStep>> greek = LoadHershey(KV_FONT_GREEK);
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const StrokeGlyph& glyph = SmallFontGlyph(static_cast<std::uint8_t>(code));
        const auto upper = UpperHershey.find(code);
        const bool ascii = code >= 0x20 && code < 0x7F;
        if (!ascii && upper == UpperHershey.end()) {
            EXPECT_EQ(glyph.advance, 0);
            EXPECT_EQ(glyph.stepCount, 0);
            continue;
        }
        EXPECT_GT(glyph.advance, 0);
        const int number = ascii ? AsciiHershey[code - 0x20] : upper->second;
        EXPECT_EQ(glyph.hershey, number);
        // ASCII and the Greek letters (but the sharp s, cut from the beta) are the Hershey glyph
        // itself, stroke for stroke.
        const bool greekLetter = code >= 0xE0 && code <= 0xEE && code != 0xE1;
        if (ascii || greekLetter) {
            const auto& file = ascii ? roman : greek;
            const auto found = file.find(number);
            ASSERT_NE(found, file.end());
            const std::vector<StrokeStep>& expected = found->second;
            ASSERT_EQ(glyph.stepCount, static_cast<int>(expected.size()));
            for (std::size_t i = 0; i < expected.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(glyph.steps[i].x, expected[i].x);
                EXPECT_EQ(glyph.steps[i].y, expected[i].y);
                EXPECT_EQ(glyph.steps[i].draw, expected[i].draw);
            }
        }
    }
}

} // namespace
