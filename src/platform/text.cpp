// Text conversions at the platform boundary: the code page 437 table in both directions (UTF-8
// literals of the program to the bytes the console and the fonts show, and back for logs and
// text dumps) and numbers to fixed-width text. Constant tables only; no state.
#include "platform/text.h"
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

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

void AppendUtf8(char32_t point, std::string* out) {
    if (point < 0x80) {
        *out += static_cast<char>(point);
    } else if (point < 0x800) {
        *out += static_cast<char>(0xC0 | point >> 6);
        *out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        *out += static_cast<char>(0xE0 | point >> 12);
        *out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        *out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | point >> 18);
        *out += static_cast<char>(0x80 | (point >> 12 & 0x3F));
        *out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        *out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

std::string EscapeForCp437(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = at;
        const std::optional<char32_t> point = DecodeUtf8(text, at);
        char escape[16] = {};
        if (!point) {
            std::snprintf(escape, sizeof escape, "\\x%02X",
                          static_cast<unsigned>(static_cast<unsigned char>(text[at])));
            ++at;
        } else if (*point < 0x20 || *point == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(*point));
        } else if (!CodeOf(*point)) {
            std::snprintf(escape, sizeof escape, *point > 0xFFFF ? "\\U%08X" : "\\u%04X",
                          static_cast<unsigned>(*point));
        } else {
            out.append(text.substr(start, at - start));
            continue;
        }
        out += escape;
    }
    return out;
}

std::size_t Utf8SequenceLength(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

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
