// Build-time converter of Debian's font files into the tables compiled into the program: the
// 8 x 8 and 8 x 16 bitmap glyphs of VGA console fonts (PSF1 or PSF2, gzip-compressed, looked up
// through their Unicode tables; a second font of each height supplies what the first lacks or
// only approximates; the 8 x 8 Greek letters come from a Greek font, the 8 x 8 box pieces and
// the signs no 8 x 8 font with a Unicode table holds from a code page 865 font, by byte) and the
// small stroked font from Hershey simplex fonts (.jhf), all indexed by code page 437 byte.
// Letters the Hershey font lacks are composed from its own glyphs (base letter plus diacritic,
// Greek letters from the Greek simplex font). The header of the generated files names the
// source of every range of glyphs. Writes one .cpp and one .h; any missing or malformed input
// ends it with a message and exit 1.
#include <zlib.h>

#include "platform/cp437.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "kv_fontgen: %s\n", message.c_str());
    std::exit(1);
}

// ---- Code page 437 --------------------------------------------------------------------------

// ---- Bitmap fonts -----------------------------------------------------------------------------

struct BitmapFont {
    int width = 0;
    int height = 0;
    int bytesPerGlyph = 0;
    std::vector<std::uint8_t> glyphs;           // all glyphs, bytesPerGlyph each
    std::map<char32_t, int> glyphOfCodePoint{}; // from the font's Unicode table
};

std::vector<std::uint8_t> ReadGzip(const std::string& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        Fail("cannot open " + path);
    }
    std::vector<std::uint8_t> data;
    std::uint8_t buffer[4096] = {};
    int got = 0;
    while ((got = gzread(file, buffer, sizeof buffer)) > 0) {
        data.insert(data.end(), buffer, buffer + got);
    }
    const bool failed = got < 0;
    gzclose(file);
    if (failed) {
        Fail("cannot decompress " + path);
    }
    return data;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& data, std::size_t at) {
    return std::uint32_t{data[at]} | std::uint32_t{data[at + 1]} << 8 |
           std::uint32_t{data[at + 2]} << 16 | std::uint32_t{data[at + 3]} << 24;
}

// Decodes one UTF-8 character of a PSF2 Unicode table; false at a malformed sequence.
bool DecodeUtf8(const std::vector<std::uint8_t>& data, std::size_t& at, std::size_t end,
                char32_t& out) {
    const std::uint8_t lead = data[at];
    int extra = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07u;
    } else {
        return false;
    }
    if (at + static_cast<std::size_t>(extra) >= end) {
        return false;
    }
    for (int i = 1; i <= extra; ++i) {
        const std::uint8_t next = data[at + static_cast<std::size_t>(i)];
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        value = value << 6 | (next & 0x3Fu);
    }
    at += static_cast<std::size_t>(extra) + 1;
    out = value;
    return true;
}

BitmapFont ReadPsf(const std::string& path, bool needTable) {
    const std::vector<std::uint8_t> data = ReadGzip(path);
    BitmapFont font;
    std::size_t glyphStart = 0;
    std::size_t glyphCount = 0;
    bool hasTable = false;
    bool psf2 = false;
    if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
        const std::uint8_t mode = data[2];
        font.width = 8;
        font.height = data[3];
        font.bytesPerGlyph = font.height;
        glyphStart = 4;
        glyphCount = (mode & 0x01) != 0 ? 512 : 256;
        hasTable = (mode & 0x06) != 0;
    } else if (data.size() >= 32 && Le32(data, 0) == 0x864AB572u) {
        psf2 = true;
        glyphStart = Le32(data, 8);
        hasTable = (Le32(data, 12) & 0x01u) != 0;
        glyphCount = Le32(data, 16);
        font.bytesPerGlyph = static_cast<int>(Le32(data, 20));
        font.height = static_cast<int>(Le32(data, 24));
        font.width = static_cast<int>(Le32(data, 28));
    } else {
        Fail(path + " is not a PSF1 or PSF2 font");
    }
    if (font.width != 8 || font.height <= 0 || font.bytesPerGlyph != font.height) {
        Fail(path + ": only fonts 8 pixels wide are supported");
    }
    const std::size_t tableStart =
        glyphStart + glyphCount * static_cast<std::size_t>(font.bytesPerGlyph);
    if (tableStart > data.size()) {
        Fail(path + " is truncated");
    }
    if (!hasTable && needTable) {
        Fail(path + " has no Unicode table");
    }
    font.glyphs.assign(data.begin() + static_cast<std::ptrdiff_t>(glyphStart),
                       data.begin() + static_cast<std::ptrdiff_t>(tableStart));
    std::size_t at = tableStart;
    for (std::size_t glyph = 0; hasTable && glyph < glyphCount; ++glyph) {
        bool inSequence = false; // code points after a sequence marker name a combination
        for (;;) {
            char32_t point = 0;
            if (!psf2) {
                if (at + 2 > data.size()) {
                    Fail(path + ": Unicode table is truncated");
                }
                point = char32_t{data[at]} | char32_t{data[at + 1]} << 8;
                at += 2;
                if (point == 0xFFFF) {
                    break;
                }
                if (point == 0xFFFE) {
                    inSequence = true;
                    continue;
                }
            } else {
                if (at >= data.size()) {
                    Fail(path + ": Unicode table is truncated");
                }
                if (data[at] == 0xFF) {
                    ++at;
                    break;
                }
                if (data[at] == 0xFE) {
                    ++at;
                    inSequence = true;
                    continue;
                }
                if (!DecodeUtf8(data, at, data.size(), point)) {
                    Fail(path + ": malformed UTF-8 in the Unicode table");
                }
            }
            if (!inSequence) {
                font.glyphOfCodePoint.emplace(point, static_cast<int>(glyph));
            }
        }
    }
    return font;
}

// Code points that show the same symbol, tried when a font lacks the code page's own.
char32_t Alternative(char32_t point) {
    switch (point) {
    case 0x25BA:
        return 0x25B6; // right-pointing triangle
    case 0x25C4:
        return 0x25C0; // left-pointing triangle
    default:
        return point;
    }
}

// A font file as the generator uses it: its glyphs, and the glyphs that its Unicode table gives
// to several characters of code page 437 (a font may show the double-line box characters with
// its single-line glyphs: such a glyph only approximates the character).
struct FontSource {
    std::string path;
    BitmapFont font;
    std::map<int, std::vector<char32_t>> codePointsOfGlyph = {};
};

FontSource LoadSource(const std::string& path, bool needTable = true) {
    FontSource source{path, ReadPsf(path, needTable)};
    for (const char32_t point : Cp437Unicode) {
        if (point == 0) {
            continue; // NUL shows as a blank
        }
        const auto found = source.font.glyphOfCodePoint.find(point);
        if (found != source.font.glyphOfCodePoint.end()) {
            std::vector<char32_t>& list = source.codePointsOfGlyph[found->second];
            if (std::find(list.begin(), list.end(), point) == list.end()) {
                list.push_back(point);
            }
        }
    }
    return source;
}

// The glyph of a code point (or its alternative) in a font, or nullptr. `dedicated`: only a
// glyph that the font gives to no other character of code page 437 (blank glyphs may be shared;
// the glyph of an alternative code point must not be that of another character).
const std::uint8_t* FindGlyph(const FontSource& source, char32_t point, bool dedicated) {
    for (const char32_t candidate : {point, Alternative(point)}) {
        const auto found = source.font.glyphOfCodePoint.find(candidate);
        if (found == source.font.glyphOfCodePoint.end()) {
            continue;
        }
        const std::uint8_t* glyph =
            source.font.glyphs.data() + found->second * source.font.bytesPerGlyph;
        const bool blank = std::all_of(glyph, glyph + source.font.bytesPerGlyph,
                                       [](std::uint8_t b) { return b == 0; });
        const auto users = source.codePointsOfGlyph.find(found->second);
        const bool alone = users == source.codePointsOfGlyph.end() ||
                           std::all_of(users->second.begin(), users->second.end(),
                                       [point](char32_t user) { return user == point; });
        if (!dedicated || blank || alone) {
            return glyph;
        }
    }
    return nullptr;
}

// Greek letters (U+0370..U+03FF). The 8-pixel VGA fonts of console-setup hold wrong bitmaps
// for most of them (the glyph their Unicode table gives to sigma is drawn as a less-or-equal
// sign, the one for alpha as a sharp s), so they come from a Greek font of their own.
bool IsGreekLetter(char32_t point) {
    return point >= 0x0370 && point <= 0x03FF;
}

// A font without a Unicode table whose glyphs are code page 865, by byte. That code page is 437
// except at 0x9B, 0x9D and 0xAF (o and O with a stroke, the currency sign).
bool SameInCodePage865(int code) {
    return code != 0x9B && code != 0x9D && code != 0xAF;
}

// Box-drawing pieces (U+2500..U+257F). The 8-pixel console-setup fonts draw them in two
// designs that do not meet: the pieces joining single and double lines with 1-pixel lines (a
// single line in column 3, a double one in columns 3 and 5), the others with 2-pixel lines
// (columns 3-4; 2-3 and 5-6). The code page 865 font draws all of them in the second design.
bool IsBoxDrawing(char32_t point) {
    return point >= 0x2500 && point <= 0x257F;
}

// Where the glyphs of one height come from, in order of preference.
struct GlyphSources {
    std::vector<FontSource> fonts;           // by Unicode table, the first one preferred
    const FontSource* greek = nullptr;       // by Unicode table, for every Greek letter
    const FontSource* codePage865 = nullptr; // by byte: box drawing, and what no font above has
    const FontSource* otherHeight = nullptr; // by Unicode table, rescaled, as the last resort
};

// The glyph rows of every code page 437 byte at one height: a Greek letter from the Greek font,
// a box-drawing piece from the code page 865 font at that byte; otherwise first a dedicated
// glyph of any of the fonts, then a shared one of the first, then the glyph of the code page
// 865 font at that byte, then a glyph of the first font of the other
// height, rescaled (8 rows to 16 by doubling each row, 16 to 8 by merging row pairs). A
// character no font holds fails. `origins` receives the source of each byte's glyph.
std::vector<std::uint8_t> Cp437Glyphs(const GlyphSources& sources,
                                      std::vector<std::string>& origins) {
    const FontSource& first = sources.fonts.front();
    const int height = first.font.height;
    std::vector<std::uint8_t> out;
    origins.assign(256, "");
    for (int code = 0; code < 256; ++code) {
        const char32_t point = code == 0 ? U' ' : Cp437Unicode[code];
        std::string& origin = origins[static_cast<std::size_t>(code)];
        char text[200] = {};
        const std::uint8_t* glyph = nullptr;
        if (sources.greek != nullptr && IsGreekLetter(point)) {
            glyph = FindGlyph(*sources.greek, point, false);
            if (glyph == nullptr) {
                std::snprintf(text, sizeof text, "%s has no glyph for U+%04X",
                              sources.greek->path.c_str(), static_cast<unsigned>(point));
                Fail(text);
            }
            origin = sources.greek->path;
        }
        const bool byByte = sources.codePage865 != nullptr && SameInCodePage865(code);
        if (byByte && IsBoxDrawing(point)) {
            glyph = sources.codePage865->font.glyphs.data() + code * height;
            origin = sources.codePage865->path + " by byte";
        }
        for (std::size_t i = 0; glyph == nullptr && i < sources.fonts.size(); ++i) {
            glyph = FindGlyph(sources.fonts[i], point, true);
            origin = sources.fonts[i].path;
        }
        if (glyph == nullptr) {
            glyph = FindGlyph(first, point, false);
            origin = first.path;
        }
        if (glyph == nullptr && byByte) {
            glyph = sources.codePage865->font.glyphs.data() + code * height;
            origin = sources.codePage865->path + " by byte";
        }
        if (glyph != nullptr) {
            out.insert(out.end(), glyph, glyph + height);
            continue;
        }
        const FontSource* other = sources.otherHeight;
        const std::uint8_t* borrowed = other == nullptr ? nullptr : FindGlyph(*other, point, false);
        if (borrowed == nullptr) {
            std::snprintf(text, sizeof text,
                          "no font file has a glyph for U+%04X (code page 437 byte %d)",
                          static_cast<unsigned>(point), code);
            Fail(text);
        }
        for (int row = 0; row < height; ++row) {
            if (other->font.height * 2 == height) {
                out.push_back(borrowed[row / 2]);
            } else if (other->font.height == height * 2) {
                out.push_back(static_cast<std::uint8_t>(borrowed[2 * row] | borrowed[2 * row + 1]));
            } else {
                Fail("cannot rescale glyphs of " + other->path + " to the height of " + first.path);
            }
        }
        origin = other->path + ", rescaled";
    }
    return out;
}

// ---- Stroked font -----------------------------------------------------------------------------

// Hershey coordinates: x to the right of the glyph's centre, y downwards, baseline at y = 9,
// capitals from y = -12 to 9, lower-case x-height at y = -5.
struct Point {
    int x = 0;
    int y = 0;
};
using Stroke = std::vector<Point>;

struct HersheyGlyph {
    int left = 0;  // left edge of the glyph's cell
    int right = 0; // right edge (the next glyph's left edge)
    std::vector<Stroke> strokes{};
    bool present = false;
    int number = 0; // Hershey glyph number of the glyph it is drawn from, 0 for none
};

constexpr int BaselineY = 9;
constexpr int CapTopY = -12;
constexpr int XHeightY = -5;
constexpr int CellTopY = -16;   // top of the stroked font's cell in Hershey coordinates
constexpr int CellBottomY = 16; // bottom of the cell (lowest descender)

struct HersheyFont {
    std::vector<HersheyGlyph> glyphs{};    // in file order
    std::map<int, int> indexOfNumber = {}; // Hershey glyph number -> index in glyphs
};

HersheyFont ReadHershey(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Fail("cannot open " + path);
    }
    HersheyFont font;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        if (line.size() < 10) {
            Fail(path + ": malformed glyph line '" + line + "'");
        }
        const int number = std::atoi(line.substr(0, 5).c_str());
        const int pairs = std::atoi(line.substr(5, 3).c_str());
        std::string body = line.substr(8);
        // A long glyph may continue on the following lines.
        while (body.size() < static_cast<std::size_t>(2 * pairs) && std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            body += line;
        }
        if (pairs < 1 || body.size() < static_cast<std::size_t>(2 * pairs)) {
            Fail(path + ": glyph " + std::to_string(number) + " is truncated");
        }
        HersheyGlyph glyph;
        glyph.present = true;
        glyph.number = number;
        glyph.left = body[0] - 'R';
        glyph.right = body[1] - 'R';
        Stroke stroke;
        for (int i = 1; i < pairs; ++i) {
            const char cx = body[static_cast<std::size_t>(2 * i)];
            const char cy = body[static_cast<std::size_t>(2 * i + 1)];
            if (cx == ' ' && cy == 'R') {
                if (!stroke.empty()) {
                    glyph.strokes.push_back(stroke);
                }
                stroke.clear();
                continue;
            }
            stroke.push_back(Point{cx - 'R', cy - 'R'});
        }
        if (!stroke.empty()) {
            glyph.strokes.push_back(stroke);
        }
        font.indexOfNumber[number] = static_cast<int>(font.glyphs.size());
        font.glyphs.push_back(glyph);
    }
    if (font.glyphs.size() < 95) {
        Fail(path + " holds fewer than the 95 printable ASCII characters");
    }
    return font;
}

const HersheyGlyph& ByNumber(const HersheyFont& font, int number, const std::string& path) {
    const auto found = font.indexOfNumber.find(number);
    if (found == font.indexOfNumber.end()) {
        Fail(path + " has no Hershey glyph " + std::to_string(number));
    }
    return font.glyphs[static_cast<std::size_t>(found->second)];
}

// Horizontal centre of a glyph's ink (diacritics are centred on it).
int InkCentreX(const HersheyGlyph& glyph) {
    int low = 1000;
    int high = -1000;
    for (const Stroke& stroke : glyph.strokes) {
        for (const Point& p : stroke) {
            low = std::min(low, p.x);
            high = std::max(high, p.x);
        }
    }
    return low > high ? 0 : (low + high) / 2;
}

// The Hershey period: a small diamond of radius 1 around (x, y).
Stroke Dot(int x, int y) {
    return {{x, y - 1}, {x - 1, y}, {x, y + 1}, {x + 1, y}, {x, y - 1}};
}

enum class Mark { Diaeresis, Acute, Grave, Circumflex, Ring, Tilde, Cedilla };

// Base letter plus a diacritic above it (below it for the cedilla). `capital` places the mark
// above the capital height instead of the x-height.
HersheyGlyph Compose(HersheyGlyph base, Mark mark, bool capital) {
    if (!capital) {
        // Dotless form of i: drop the dot above the x-height.
        std::erase_if(base.strokes, [](const Stroke& stroke) {
            return std::all_of(stroke.begin(), stroke.end(),
                               [](const Point& p) { return p.y < XHeightY - 1; });
        });
    }
    const int cx = InkCentreX(base);
    // The mark sits 3 units above a lower-case letter and 2 above a capital, 3 units tall
    // above lower case and squeezed to 2 above capitals so that it stays inside the cell.
    const int bottom = capital ? CapTopY - 2 : XHeightY - 3;
    const double height = capital ? 2.0 : 3.0;
    // A mark point: dx from the centre, dy upwards from the mark's bottom on a 0..3 grid.
    const auto at = [&](int dx, int dy) {
        return Point{cx + dx, bottom - static_cast<int>(std::lround(dy * height / 3.0))};
    };
    switch (mark) {
    case Mark::Diaeresis: {
        const int dx = capital ? 4 : 3;
        base.strokes.push_back(Dot(cx - dx, bottom - 1));
        base.strokes.push_back(Dot(cx + dx, bottom - 1));
        break;
    }
    case Mark::Acute:
        base.strokes.push_back({at(-1, 0), at(2, 3)});
        break;
    case Mark::Grave:
        base.strokes.push_back({at(1, 0), at(-2, 3)});
        break;
    case Mark::Circumflex:
        base.strokes.push_back({at(-3, 0), at(0, 3), at(3, 0)});
        break;
    case Mark::Ring:
        base.strokes.push_back({at(-1, 3), at(1, 3), at(2, 2), at(2, 1), at(1, 0), at(-1, 0),
                                at(-2, 1), at(-2, 2), at(-1, 3)});
        break;
    case Mark::Tilde:
        base.strokes.push_back({at(-4, 1), at(-2, 3), at(2, 0), at(4, 2)});
        break;
    case Mark::Cedilla:
        base.strokes.push_back({{cx, BaselineY},
                                {cx, BaselineY + 2},
                                {cx + 2, BaselineY + 3},
                                {cx + 1, BaselineY + 5},
                                {cx - 2, BaselineY + 5}});
        break;
    }
    return base;
}

// Cuts every stroke at y = limit, keeping the part above (the sharp s from the Greek beta,
// whose stem would otherwise descend below the baseline).
HersheyGlyph ClipBelow(HersheyGlyph glyph, int limit) {
    std::vector<Stroke> strokes;
    for (const Stroke& stroke : glyph.strokes) {
        Stroke kept;
        for (std::size_t i = 0; i < stroke.size(); ++i) {
            const Point p = stroke[i];
            if (p.y <= limit) {
                kept.push_back(p);
                continue;
            }
            if (i > 0 && stroke[i - 1].y < limit) {
                const Point q = stroke[i - 1];
                const double t = static_cast<double>(limit - q.y) / (p.y - q.y);
                kept.push_back(Point{q.x + static_cast<int>(std::lround(t * (p.x - q.x))), limit});
            }
            if (kept.size() > 1) {
                strokes.push_back(kept);
            }
            kept.clear();
        }
        if (kept.size() > 1) {
            strokes.push_back(kept);
        }
    }
    glyph.strokes = strokes;
    return glyph;
}

// Turned by 180 degrees about the middle of the capital height (inverted ? and !).
HersheyGlyph Turned(HersheyGlyph glyph) {
    const int sum = CapTopY + BaselineY;
    for (Stroke& stroke : glyph.strokes) {
        for (Point& p : stroke) {
            p = Point{-p.x, sum - p.y};
        }
    }
    const int left = glyph.left;
    glyph.left = -glyph.right;
    glyph.right = -left;
    return glyph;
}

// Half size, top at the capital height (superscript two).
HersheyGlyph Superscript(HersheyGlyph glyph) {
    for (Stroke& stroke : glyph.strokes) {
        for (Point& p : stroke) {
            p = Point{static_cast<int>(std::lround(p.x * 0.5)),
                      CapTopY + static_cast<int>(std::lround((p.y - CapTopY) * 0.5))};
        }
    }
    glyph.left = static_cast<int>(std::lround(glyph.left * 0.5));
    glyph.right = static_cast<int>(std::lround(glyph.right * 0.5));
    return glyph;
}

HersheyGlyph Shifted(HersheyGlyph glyph, int dy) {
    for (Stroke& stroke : glyph.strokes) {
        for (Point& p : stroke) {
            p.y += dy;
        }
    }
    return glyph;
}

HersheyGlyph WithStroke(HersheyGlyph glyph, Stroke stroke) {
    glyph.strokes.push_back(std::move(stroke));
    return glyph;
}

HersheyGlyph Empty(int left, int right) {
    HersheyGlyph glyph;
    glyph.left = left;
    glyph.right = right;
    glyph.present = true;
    return glyph;
}

// The stroked glyph of each code page 437 byte: ASCII from the roman simplex font, Greek
// letters from the Greek simplex font, accented letters and a few signs composed from them.
std::vector<HersheyGlyph> Cp437Strokes(const HersheyFont& roman, const HersheyFont& greek,
                                       const std::string& greekPath) {
    std::vector<HersheyGlyph> out(256);
    for (int code = 32; code < 127; ++code) {
        out[static_cast<std::size_t>(code)] = roman.glyphs[static_cast<std::size_t>(code - 32)];
    }
    const auto ascii = [&](char ch) { return roman.glyphs[static_cast<std::size_t>(ch - 32)]; };
    const auto set = [&](int code, HersheyGlyph glyph) {
        out[static_cast<std::size_t>(code)] = std::move(glyph);
    };
    struct Accented {
        int code;
        char base;
        Mark mark;
    };
    const Accented accented[] = {
        {0x80, 'C', Mark::Cedilla},    {0x81, 'u', Mark::Diaeresis}, {0x82, 'e', Mark::Acute},
        {0x83, 'a', Mark::Circumflex}, {0x84, 'a', Mark::Diaeresis}, {0x85, 'a', Mark::Grave},
        {0x86, 'a', Mark::Ring},       {0x87, 'c', Mark::Cedilla},   {0x88, 'e', Mark::Circumflex},
        {0x89, 'e', Mark::Diaeresis},  {0x8A, 'e', Mark::Grave},     {0x8B, 'i', Mark::Diaeresis},
        {0x8C, 'i', Mark::Circumflex}, {0x8D, 'i', Mark::Grave},     {0x8E, 'A', Mark::Diaeresis},
        {0x8F, 'A', Mark::Ring},       {0x90, 'E', Mark::Acute},     {0x93, 'o', Mark::Circumflex},
        {0x94, 'o', Mark::Diaeresis},  {0x95, 'o', Mark::Grave},     {0x96, 'u', Mark::Circumflex},
        {0x97, 'u', Mark::Grave},      {0x98, 'y', Mark::Diaeresis}, {0x99, 'O', Mark::Diaeresis},
        {0x9A, 'U', Mark::Diaeresis},  {0xA0, 'a', Mark::Acute},     {0xA1, 'i', Mark::Acute},
        {0xA2, 'o', Mark::Acute},      {0xA3, 'u', Mark::Acute},     {0xA4, 'n', Mark::Tilde},
        {0xA5, 'N', Mark::Tilde},
    };
    for (const Accented& a : accented) {
        const bool capital = a.base >= 'A' && a.base <= 'Z';
        set(a.code, Compose(ascii(a.base), a.mark, capital));
    }
    // Hershey glyph numbers of the simplex Greek letters.
    const std::pair<int, int> greekLetters[] = {
        {0xE0, 627}, // alpha
        {0xE2, 529}, // capital gamma
        {0xE3, 642}, // pi
        {0xE4, 544}, // capital sigma
        {0xE5, 644}, // sigma
        {0xE6, 638}, // mu (micro sign)
        {0xE7, 645}, // tau
        {0xE8, 547}, // capital phi
        {0xE9, 534}, // capital theta
        {0xEA, 550}, // capital omega
        {0xEB, 630}, // delta
        {0xED, 647}, // phi
        {0xEE, 631}, // epsilon
    };
    for (const auto& [code, number] : greekLetters) {
        set(code, ByNumber(greek, number, greekPath));
    }
    set(0xE1, ClipBelow(ByNumber(greek, 628, greekPath), BaselineY)); // sharp s from beta

    const HersheyGlyph plus = ascii('+'); // arms from -9 to 9 around (0, 0)
    HersheyGlyph plusMinus = Empty(plus.left, plus.right);
    plusMinus.strokes = {{{0, -9}, {0, 3}}, {{-9, -3}, {9, -3}}, {{-9, 9}, {9, 9}}};
    set(0xF1, plusMinus);
    set(0xF2, WithStroke(Shifted(ascii('>'), -3), {{-8, 9}, {8, 9}}));
    set(0xF3, WithStroke(Shifted(ascii('<'), -3), {{-8, 9}, {8, 9}}));
    HersheyGlyph divide = ascii('-');
    divide.strokes.push_back(Dot(0, -5));
    divide.strokes.push_back(Dot(0, 5));
    set(0xF6, divide);
    HersheyGlyph degree = Empty(-6, 6);
    degree.strokes = {{{-1, -12},
                       {1, -12},
                       {3, -10},
                       {3, -8},
                       {1, -6},
                       {-1, -6},
                       {-3, -8},
                       {-3, -10},
                       {-1, -12}}};
    set(0xF8, degree);
    HersheyGlyph middleDot = Empty(-5, 5);
    middleDot.strokes = {Dot(0, 0)};
    set(0xF9, middleDot);
    set(0xFA, middleDot);
    set(0xFD, Superscript(ascii('2')));
    set(0xA8, Turned(ascii('?')));
    set(0xAD, Turned(ascii('!')));
    set(0xFF, ascii(' ')); // no-break space
    return out;
}

// ---- Output -----------------------------------------------------------------------------------

struct Source {
    std::string path;
    std::string package;
};

// Consecutive bytes of one origin as "first-last: origin" lines.
std::string OriginRanges(const char* table, const std::vector<std::string>& origins) {
    std::ostringstream out;
    out << "// " << table << " glyphs by code page 437 byte:\n";
    std::size_t begin = 0;
    for (std::size_t code = 1; code <= origins.size(); ++code) {
        if (code < origins.size() && origins[code] == origins[begin]) {
            continue;
        }
        char range[32] = {};
        if (code - 1 == begin) {
            std::snprintf(range, sizeof range, "0x%02zX", begin);
        } else {
            std::snprintf(range, sizeof range, "0x%02zX-0x%02zX", begin, code - 1);
        }
        out << "//   " << range << ": " << origins[begin] << "\n";
        begin = code;
    }
    return out.str();
}

std::string Header(const std::vector<Source>& sources, const std::string& ranges) {
    std::ostringstream out;
    out << "// generated by tools/fontgen.cpp from\n";
    for (std::size_t i = 0; i < sources.size(); ++i) {
        out << "//   " << sources[i].path << " of Debian package " << sources[i].package
            << (i + 1 == sources.size() ? ";\n" : ",\n");
    }
    out << ranges << "// do not edit\n";
    return out.str();
}

void WriteBitmap(std::ostream& out, const char* name, const std::vector<std::uint8_t>& glyphs,
                 int height) {
    out << "const std::uint8_t " << name << "[256][" << height << "] = {\n";
    for (int code = 0; code < 256; ++code) {
        out << "    {";
        for (int row = 0; row < height; ++row) {
            char hex[8] = {};
            std::snprintf(hex, sizeof hex, "0x%02X",
                          glyphs[static_cast<std::size_t>(code * height + row)]);
            out << (row == 0 ? "" : ", ") << hex;
        }
        out << "}, // " << code << "\n";
    }
    out << "};\n\n";
}

void WriteStrokes(std::ostream& out, const std::vector<HersheyGlyph>& glyphs) {
    std::ostringstream steps;
    std::ostringstream table;
    int stepIndex = 0;
    for (int code = 0; code < 256; ++code) {
        const HersheyGlyph& glyph = glyphs[static_cast<std::size_t>(code)];
        const int advance = glyph.present ? glyph.right - glyph.left : 0;
        const int first = stepIndex;
        for (const Stroke& stroke : glyph.strokes) {
            for (std::size_t i = 0; i < stroke.size(); ++i) {
                const int x = stroke[i].x - glyph.left;
                const int y = stroke[i].y - CellTopY;
                if (x < 0 || x > advance || y < 0 || y > CellBottomY - CellTopY) {
                    Fail("stroked glyph of code page 437 byte " + std::to_string(code) +
                         " leaves its cell");
                }
                steps << "    {" << x << ", " << y << ", " << (i == 0 ? "false" : "true") << "},\n";
                ++stepIndex;
            }
        }
        table << "    {" << advance << ", " << stepIndex - first << ", StrokeSteps + " << first
              << ", " << glyph.number << "}, // " << code << "\n";
    }
    out << "namespace {\n\nconst StrokeStep StrokeSteps[" << std::max(stepIndex, 1) << "] = {\n"
        << (stepIndex == 0 ? "    {},\n" : steps.str()) << "};\n\n} // namespace\n\n";
    out << "const StrokeGlyph StrokeGlyphTable[256] = {\n" << table.str() << "};\n";
}

std::string Argument(int argc, char** argv, const std::string& name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name) {
            return argv[i + 1];
        }
    }
    Fail("missing argument " + name);
}

} // namespace

int main(int argc, char** argv) {
    const std::string psf8 = Argument(argc, argv, "--psf8");
    const std::string psf8Extra = Argument(argc, argv, "--psf8-extra");
    const std::string psf8Greek = Argument(argc, argv, "--psf8-greek");
    const std::string psf8Cp865 = Argument(argc, argv, "--psf8-cp865");
    const std::string psf16 = Argument(argc, argv, "--psf16");
    const std::string psf16Extra = Argument(argc, argv, "--psf16-extra");
    const std::string psfPackage = Argument(argc, argv, "--psf-package");
    const std::string psf8Package = Argument(argc, argv, "--psf8-package");
    const std::string roman = Argument(argc, argv, "--roman");
    const std::string greek = Argument(argc, argv, "--greek");
    const std::string hersheyPackage = Argument(argc, argv, "--hershey-package");
    const std::string outCpp = Argument(argc, argv, "--out-cpp");
    const std::string outH = Argument(argc, argv, "--out-h");

    GlyphSources sources8;
    sources8.fonts = {LoadSource(psf8), LoadSource(psf8Extra)};
    const FontSource greek8 = LoadSource(psf8Greek);
    const FontSource cp865 = LoadSource(psf8Cp865, false);
    GlyphSources sources16;
    sources16.fonts = {LoadSource(psf16), LoadSource(psf16Extra)};
    sources8.greek = &greek8;
    sources8.codePage865 = &cp865;
    sources8.otherHeight = &sources16.fonts.front();
    sources16.otherHeight = &sources8.fonts.front();
    const std::vector<const FontSource*> all8 = {&sources8.fonts[0], &sources8.fonts[1], &greek8,
                                                 &cp865};
    for (const FontSource* source : all8) {
        if (source->font.height != 8) {
            Fail(source->path + " is not an 8 x 8 font");
        }
    }
    if (cp865.font.glyphs.size() < 256 * 8) {
        Fail(cp865.path + " has fewer than 256 glyphs"); // glyphs by byte need all of them
    }
    for (const FontSource& source : sources16.fonts) {
        if (source.font.height != 16) {
            Fail(source.path + " is not an 8 x 16 font");
        }
    }
    std::vector<std::string> origins8;
    std::vector<std::string> origins16;
    const std::vector<std::uint8_t> glyphs8 = Cp437Glyphs(sources8, origins8);
    const std::vector<std::uint8_t> glyphs16 = Cp437Glyphs(sources16, origins16);
    const HersheyFont romanFont = ReadHershey(roman);
    const HersheyFont greekFont = ReadHershey(greek);
    const std::vector<HersheyGlyph> strokes = Cp437Strokes(romanFont, greekFont, greek);

    const std::string header = Header(
        {{psf8, psfPackage},
         {psf8Extra, psfPackage},
         {psf8Greek, psf8Package},
         {psf8Cp865, psf8Package},
         {psf16, psfPackage},
         {psf16Extra, psfPackage},
         {roman, hersheyPackage},
         {greek, hersheyPackage}},
        OriginRanges("8 x 8", origins8) + OriginRanges("8 x 16", origins16) +
            "// Stroked glyphs: printable ASCII from " + roman + ",\n//   Greek letters from " +
            greek + ", the rest composed from their glyphs.\n");
    std::ofstream h(outH);
    h << header << "#pragma once\n\n#include <cstdint>\n\n#include \"platform/fonts.h\"\n\n"
      << "extern const std::uint8_t FontTable8x8[256][8];\n"
      << "extern const std::uint8_t FontTable8x16[256][16];\n"
      << "extern const StrokeGlyph StrokeGlyphTable[256];\n\n"
      << "// Stroked font cell, in font units from the cell top.\n"
      << "inline constexpr int StrokeCellHeight = " << CellBottomY - CellTopY << ";\n"
      << "inline constexpr int StrokeBaselineY = " << BaselineY - CellTopY << ";\n"
      << "inline constexpr int StrokeCapTopY = " << CapTopY - CellTopY << ";\n"
      << "inline constexpr int StrokeXHeightTopY = " << XHeightY - CellTopY << ";\n";
    std::ofstream cpp(outCpp);
    cpp << header << "#include \"font_tables.h\"\n\n";
    WriteBitmap(cpp, "FontTable8x8", glyphs8, 8);
    WriteBitmap(cpp, "FontTable8x16", glyphs16, 16);
    WriteStrokes(cpp, strokes);
    h.close();
    cpp.close();
    if (!h || !cpp) {
        Fail("cannot write " + outH + " or " + outCpp);
    }
    return 0;
}
