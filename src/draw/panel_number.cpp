// Panel numbers: decimals for three significant digits within the field's room, the number
// written right-aligned with them, and the minus sign dropped from a number that rounds to zero.
#include "draw/panel_number.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "platform/text.h"

namespace {

constexpr int SignificantDigits = 3;

// Whether the value has no digit beyond the decimals (up to the rounding of its binary form).
bool ExactAt(Real value, int decimals) {
    const Real scaled = value * std::pow(10.0, decimals);
    return std::fabs(scaled - std::round(scaled)) <= 1e-9 * std::max(1.0, std::fabs(scaled));
}

} // namespace

int PanelDecimals(Real value, int builtInDecimals, int room) {
    if (!std::isfinite(value) || value == 0.0) {
        return builtInDecimals;
    }
    // Digits before the point (0 or fewer below 1: -1 for 0.0123).
    const int wholeDigits = static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
    int decimals = std::clamp(SignificantDigits - wholeDigits, builtInDecimals,
                              std::max(builtInDecimals, room));
    std::string text = FormatReal(value, 0, decimals);
    while (decimals > builtInDecimals && text.size() > static_cast<std::size_t>(room)) {
        text = FormatReal(value, 0, --decimals);
    }
    // A value that needs fewer decimals shows fewer: 0.3 reads 0.30, not 0.300 (while 0.0103
    // at three decimals reads 0.010, whose last zero is a digit of the value).
    while (decimals > builtInDecimals && ExactAt(value, decimals - 1)) {
        text = FormatReal(value, 0, --decimals);
    }
    // Fewer than the built-in decimals only where even they leave the room.
    while (decimals > 0 && text.size() > static_cast<std::size_t>(room)) {
        text = FormatReal(value, 0, --decimals);
    }
    return decimals;
}

std::string PanelNumber(Real value, int width, int builtInDecimals, int room) {
    std::string text =
        WithoutNegativeZero(FormatReal(value, 0, PanelDecimals(value, builtInDecimals, room)));
    if (text.size() < static_cast<std::size_t>(width)) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

std::string WithoutNegativeZero(std::string text) {
    const std::size_t sign = text.find_first_not_of(' ');
    if (sign != std::string::npos && text[sign] == '-' &&
        text.find_first_not_of("0.", sign + 1) == std::string::npos && sign + 1 < text.size()) {
        text[sign] = ' ';
        if (sign == 0) {
            text.erase(0, 1);
        }
    }
    return text;
}
