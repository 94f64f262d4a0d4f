// Text conversions at the platform boundary: the code page 437 table in both directions (UTF-8
// literals of the program to the bytes the console and the fonts show, and back for logs and
// text dumps) and numbers to fixed-width text. Constant tables only; no state.
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The character each code page 437 byte shows. 0x01..0x1F and 0x7F are the VGA symbols of those
// bytes; text conversion keeps the control characters themselves (see Cp437ToUtf8), but the
// symbols are accepted in UTF-8 text as well.
constexpr std::array<char32_t, 256> Cp437Unicode = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C, // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F, // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // F8
};

struct CodeOfPoint {
    char32_t point = 0;
    std::uint8_t code = 0;
};

// Other characters that code page 437 shows with the same glyph: the Greek beta and mu (the
// byte of the sharp s and the micro sign), the ohm sign, the empty set and the element sign.
constexpr CodeOfPoint Aliases[] = {
    {0x03B2, 0xE1}, {0x03BC, 0xE6}, {0x2126, 0xEA}, {0x2205, 0xED}, {0x03D5, 0xED}, {0x2208, 0xEE},
};

// Every character of the table, the aliases, and the controls 0x01..0x1F and DEL as
// themselves, sorted by code point for binary search.
constexpr std::size_t ReverseSize = 256 + std::size(Aliases) + 31 + 1;

constexpr std::array<CodeOfPoint, ReverseSize> MakeReverse() {
    std::array<CodeOfPoint, ReverseSize> out{};
    std::size_t n = 0;
    for (int code = 0; code < 256; ++code) {
        out[n++] = CodeOfPoint{Cp437Unicode[static_cast<std::size_t>(code)],
                               static_cast<std::uint8_t>(code)};
    }
    for (const CodeOfPoint& alias : Aliases) {
        out[n++] = alias;
    }
    for (int code = 1; code < 32; ++code) {
        out[n++] = CodeOfPoint{static_cast<char32_t>(code), static_cast<std::uint8_t>(code)};
    }
    out[n++] = CodeOfPoint{0x7F, 0x7F};
    std::sort(out.begin(), out.end(),
              [](const CodeOfPoint& a, const CodeOfPoint& b) { return a.point < b.point; });
    return out;
}

// The UTF-8 bytes of one code page 437 byte.
struct Utf8Form {
    std::array<char, 4> bytes{};
    std::size_t length = 0;
};

constexpr std::array<Utf8Form, 256> MakeUtf8Forms() {
    std::array<Utf8Form, 256> out{};
    for (std::size_t code = 0; code < 256; ++code) {
        // Controls and DEL stay themselves.
        const char32_t point =
            code < 32 || code == 0x7F ? static_cast<char32_t>(code) : Cp437Unicode[code];
        Utf8Form& form = out[code];
        if (point < 0x80) {
            form.bytes[0] = static_cast<char>(point);
            form.length = 1;
        } else if (point < 0x800) {
            form.bytes[0] = static_cast<char>(0xC0 | (point >> 6));
            form.bytes[1] = static_cast<char>(0x80 | (point & 0x3F));
            form.length = 2;
        } else {
            form.bytes[0] = static_cast<char>(0xE0 | (point >> 12));
            form.bytes[1] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            form.bytes[2] = static_cast<char>(0x80 | (point & 0x3F));
            form.length = 3;
        }
    }
    return out;
}

constexpr auto Reverse = MakeReverse();
constexpr auto Utf8Forms = MakeUtf8Forms();

// Decodes one UTF-8 character at `at`, advancing it; nothing for a malformed sequence
// (truncated, stray continuation byte, overlong form, surrogate or beyond U+10FFFF).
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    std::size_t extra = 0;
    char32_t point = 0;
    char32_t lowest = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        point = lead & 0x1Fu;
        lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        point = lead & 0x0Fu;
        lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        point = lead & 0x07u;
        lowest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() - at <= extra) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        point = point << 6 | (next & 0x3Fu);
    }
    if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return std::nullopt;
    }
    at += extra + 1;
    return point;
}

std::optional<std::uint8_t> CodeOf(char32_t point) {
    const auto found = std::lower_bound(
        Reverse.begin(), Reverse.end(), point,
        [](const CodeOfPoint& entry, char32_t value) { return entry.point < value; });
    if (found == Reverse.end() || found->point != point) {
        return std::nullopt;
    }
    return found->code;
}

// Widths and decimals beyond this are taken as this (no caller needs more; it bounds the text).
constexpr int MaxField = 255;

std::string PadLeft(std::string text, int width) {
    const std::size_t wanted = static_cast<std::size_t>(std::clamp(width, 0, MaxField));
    if (text.size() < wanted) {
        text.insert(0, wanted - text.size(), ' ');
    }
    return text;
}

// The exact decimal expansion of a finite, non-negative double with at least `decimals`
// fractional digits. A double is m * 2^k with a 53-bit m, so 53 - exponent fractional digits
// hold it exactly (printf converts exactly, without rounding, when it has them all).
std::string ExactDecimal(double magnitude, int decimals) {
    int exponent = 0;
    std::frexp(magnitude, &exponent);
    const int exactDigits = std::clamp(53 - exponent, 0, 1074); // 2^-1074: the smallest step
    const int precision = std::max(decimals, exactDigits);
    // At most 309 whole digits, the point and 1074 fractional digits (or `decimals`, at most 255).
    std::array<char, 1536> buffer{};
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.*f", precision, magnitude);
    const std::string text(buffer.data(),
                           static_cast<std::size_t>(std::clamp<int>(length, 0, buffer.size() - 1)));
    return text;
}

} // namespace

std::optional<std::string> Utf8ToCp437(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::optional<char32_t> point = DecodeUtf8(utf8, at);
        if (!point) {
            return std::nullopt;
        }
        const std::optional<std::uint8_t> code = CodeOf(*point);
        if (!code) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(*code));
    }
    return out;
}

std::string Cp437OrDie(std::string_view utf8) {
    std::optional<std::string> converted = Utf8ToCp437(utf8);
    if (converted) {
        return std::move(*converted);
    }
    // Name the first offending character as well as the whole text.
    std::size_t at = 0;
    std::string problem = "malformed UTF-8";
    while (at < utf8.size()) {
        const std::size_t start = at;
        const std::optional<char32_t> point = DecodeUtf8(utf8, at);
        if (!point) {
            char text[64] = {};
            std::snprintf(text, sizeof text, "malformed UTF-8 at byte %zu", start);
            problem = text;
            break;
        }
        if (!CodeOf(*point)) {
            char text[64] = {};
            std::snprintf(text, sizeof text, "U+%04X at byte %zu", static_cast<unsigned>(*point),
                          start);
            problem =
                std::string(text) + " (\"" + std::string(utf8.substr(start, at - start)) + "\")";
            break;
        }
    }
    std::fprintf(stderr, "kelvanor: text \"%.*s\" has a character outside code page 437: %s\n",
                 static_cast<int>(utf8.size()), utf8.data(), problem.c_str());
    std::abort();
}

std::string_view Cp437ToUtf8(std::uint8_t code) {
    const Utf8Form& form = Utf8Forms[code];
    return {form.bytes.data(), form.length};
}

std::string Cp437TextToUtf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size() * 2);
    for (const char ch : cp437) {
        out += Cp437ToUtf8(static_cast<std::uint8_t>(ch));
    }
    return out;
}

std::string FormatReal(Real value, int width, int decimals) {
    if (std::isnan(value)) {
        return PadLeft("NaN", width);
    }
    if (std::isinf(value)) {
        return PadLeft(value < 0 ? "-Inf" : "Inf", width);
    }
    const int places = std::clamp(decimals, 0, MaxField);
    // Round the exact decimal expansion of |value| half away from zero at `places` digits.
    std::string digits = ExactDecimal(std::fabs(value), places);
    const std::size_t point = digits.find('.');
    std::string whole = point == std::string::npos ? digits : digits.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
    const bool roundUp = fraction.size() > static_cast<std::size_t>(places) &&
                         fraction[static_cast<std::size_t>(places)] >= '5';
    fraction.resize(static_cast<std::size_t>(places), '0');
    std::string kept = whole + fraction;
    if (roundUp) {
        std::size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9') {
            kept[--i] = '0';
        }
        if (i == 0) {
            kept.insert(kept.begin(), '1');
        } else {
            ++kept[i - 1];
        }
    }
    const std::size_t wholeLength = kept.size() - static_cast<std::size_t>(places);
    std::string text = value < 0 ? "-" : "";
    text += kept.substr(0, wholeLength);
    if (places > 0) {
        text += '.';
        text += kept.substr(wholeLength);
    }
    return PadLeft(text, width);
}

std::string FormatInt(std::int64_t value, int width) {
    return PadLeft(std::to_string(value), width);
}
