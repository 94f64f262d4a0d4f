// Build-time generator of the program's desktop icon: a rotating-field machine seen end-on (a
// stator ring whose twelve slots carry the three phases in the program's slot colours, a rotor
// with its field arrow) on a rounded dark tile, drawn procedurally at any size with 4 x 4
// supersampling and written as an RGBA PNG with libpng. Usage: kv_icongen SIZE OUT.png.
// Writes only OUT.png; a bad argument or a failed write ends it with a message and exit 1.
#include <png.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct Rgb {
    double r = 0.0, g = 0.0, b = 0.0;
};

constexpr Rgb Tile = {0x10, 0x20, 0x3a};
constexpr Rgb Stator = {0xb8, 0xbc, 0xc4};
constexpr Rgb Rotor = {0x55, 0x55, 0x55};
constexpr Rgb Arrow = {0xff, 0xff, 0xff};
// Slot colours of the phases: +1 yellow, +2 light red, +3 light cyan; the return conductors
// (-1, -2, -3) in the darker shade of the same colour.
constexpr std::array<Rgb, 6> PhaseColors = {{
    {0xff, 0xff, 0x55},
    {0xaa, 0x55, 0x00}, // phase 1 +, -
    {0xff, 0x55, 0x55},
    {0xaa, 0x00, 0x00}, // phase 2 +, -
    {0x55, 0xff, 0xff},
    {0x00, 0xaa, 0xaa}, // phase 3 +, -
}};
// Two-pole winding, two slots per pole and phase: +1 +1 -3 -3 +2 +2 -1 -1 +3 +3 -2 -2.
constexpr std::array<int, 12> SlotPhase = {0, 0, 5, 5, 2, 2, 1, 1, 4, 4, 3, 3};

constexpr int SubSamples = 4;
constexpr double pi = std::numbers::pi;

// Whether (x, y), centred coordinates in -0.5..0.5 with y upwards, lies on the tile: a square
// with rounded corners.
bool OnTile(double x, double y) {
    constexpr double half = 0.47;
    constexpr double corner = 0.16;
    const double dx = std::fmax(std::fabs(x) - (half - corner), 0.0);
    const double dy = std::fmax(std::fabs(y) - (half - corner), 0.0);
    return std::fabs(x) <= half && std::fabs(y) <= half && dx * dx + dy * dy <= corner * corner;
}

// Whether (x, y) lies in the field arrow through the rotor at 30 degrees.
bool OnArrow(double x, double y) {
    const double angle = pi / 6.0;
    const double along = x * std::cos(angle) + y * std::sin(angle);
    const double across = -x * std::sin(angle) + y * std::cos(angle);
    constexpr double tail = -0.19, headStart = 0.07, tip = 0.21;
    constexpr double shaftHalfWidth = 0.028, headHalfWidth = 0.075;
    if (along >= tail && along <= headStart && std::fabs(across) <= shaftHalfWidth) {
        return true;
    }
    if (along > headStart && along <= tip) {
        const double halfWidth = headHalfWidth * (tip - along) / (tip - headStart);
        return std::fabs(across) <= halfWidth;
    }
    return false;
}

// Colour and coverage (0 off the tile) of one sample point.
bool Sample(double x, double y, Rgb* colour) {
    if (!OnTile(x, y)) {
        return false;
    }
    const double r = std::hypot(x, y);
    constexpr double rotorRadius = 0.235, statorInner = 0.285, slotOuter = 0.36, statorOuter = 0.43;
    *colour = Tile;
    if (r >= statorInner && r <= statorOuter) {
        *colour = Stator;
        if (r <= slotOuter) {
            // Twelve slots, each 14 degrees wide, the first centred at 15 degrees.
            double angle = std::atan2(y, x) * 180.0 / pi;
            if (angle < 0.0) {
                angle += 360.0;
            }
            const int slot = static_cast<int>(std::floor(angle / 30.0)) % 12;
            if (std::fabs(angle - (slot * 30.0 + 15.0)) <= 7.0) {
                *colour = PhaseColors[static_cast<std::size_t>(SlotPhase[slot])];
            }
        }
    } else if (r <= rotorRadius) {
        *colour = OnArrow(x, y) ? Arrow : Rotor;
    }
    return true;
}

std::vector<std::uint8_t> DrawIcon(int size) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            double r = 0.0, g = 0.0, b = 0.0;
            int covered = 0;
            for (int sy = 0; sy < SubSamples; ++sy) {
                for (int sx = 0; sx < SubSamples; ++sx) {
                    const double x = (px + (sx + 0.5) / SubSamples) / size - 0.5;
                    const double y = 0.5 - (py + (sy + 0.5) / SubSamples) / size;
                    Rgb colour;
                    if (Sample(x, y, &colour)) {
                        r += colour.r;
                        g += colour.g;
                        b += colour.b;
                        ++covered;
                    }
                }
            }
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(py) * size + px) * 4];
            if (covered > 0) {
                out[0] = static_cast<std::uint8_t>(std::lround(r / covered));
                out[1] = static_cast<std::uint8_t>(std::lround(g / covered));
                out[2] = static_cast<std::uint8_t>(std::lround(b / covered));
                out[3] = static_cast<std::uint8_t>(
                    std::lround(255.0 * covered / (SubSamples * SubSamples)));
            }
        }
    }
    return rgba;
}

// Writes the RGBA rows; false on any libpng or file error.
bool WritePng(const char* path, const std::vector<std::uint8_t>& rgba, int size) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = png != nullptr && info != nullptr;
    // libpng's default error handler jumps back here; no object with a destructor is made
    // between this point and the end of the writing.
    if (ok && setjmp(png_jmpbuf(png)) != 0) {
        ok = false;
    } else if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < size; ++y) {
            png_write_row(png, &rgba[static_cast<std::size_t>(y) * size * 4]);
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: kv_icongen SIZE OUT.png\n", stderr);
        return 1;
    }
    const int size = std::atoi(argv[1]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "kv_icongen: size %s is not in 16..1024\n", argv[1]);
        return 1;
    }
    if (!WritePng(argv[2], DrawIcon(size), size)) {
        std::fprintf(stderr, "kv_icongen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
