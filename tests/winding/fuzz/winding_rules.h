// The rules every result of the winding file reader keeps, shared by the libFuzzer target and
// the regression test of the inputs it found: a read either fills all codes with finite values,
// slot 25 repeating slot 1, their derived direction factors, phase angles and fill colours, a
// one-line title and a one-line English caption of at most 255 bytes each, and the screen's
// curves stay finite; or it leaves everything zero with a message that the text console can
// show. Reads Winding and recomputes CurrentCurves().
#pragma once

#include <cmath>
#include <numbers>
#include <string>

#include "platform/text.h"
#include "winding/winding_curves.h"
#include "winding/winding_file.h"

namespace winding_rules {

inline Real Sign(Real v) {
    return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
}

template <typename Array> bool AllZero(const Array& values) {
    for (const auto v : values) {
        if (v != 0) {
            return false;
        }
    }
    return true;
}

template <typename Array> bool AllFinite(const Array& values) {
    for (const Real v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

inline const char* BrokenLayerRule(const SlotArray& codes, const SlotArray& direction,
                                   const SlotArray& phase, const SlotColors& color) {
    for (int i = 1; i <= SlotPlaces; ++i) {
        if (!std::isfinite(codes[i])) {
            return "codes are finite";
        }
        if (direction[i] != Sign(codes[i])) {
            return "direction factor is the sign of the code";
        }
        if (phase[i] != (std::fabs(codes[i]) - 1.0) * 2.0 * std::numbers::pi / 3.0) {
            return "phase angle is (|v| - 1) * 2 pi / 3";
        }
        if (!std::isfinite(phase[i])) {
            return "phase angles are finite";
        }
        if (i <= SlotCount && color[i] != CodeFillColor(codes[i])) {
            return "fill colour follows the code";
        }
    }
    if (codes[0] != 0.0 || direction[0] != 0.0 || phase[0] != 0.0 || color[0] != 0) {
        return "index 0 stays unused";
    }
    if (color[SlotPlaces] != 0) {
        return "slot 25 has no fill colour";
    }
    if (codes[SlotPlaces] != codes[1]) {
        return "slot 25 repeats slot 1";
    }
    return nullptr;
}

// A caption the screen shows on one line: at most 255 bytes, no line end, no end-of-file byte.
inline bool OneLineCaption(const std::string& caption) {
    return caption.size() <= static_cast<std::size_t>(TitleMaxLength) &&
           caption.find_first_of(std::string("\r\n\x1A", 3)) == std::string::npos;
}

// The screen's curves at current angles 0, 45, 90, 180 and 360 degrees.
inline const char* BrokenCurveRule() {
    for (const int step : {1, 46, 91, 181, LastStep}) {
        ComputeWindingCurves(step);
        for (int i = 1; i <= SlotPlaces; ++i) {
            if (!(std::fabs(CurrentCurves().SlotCurrent[i]) <= 1.0)) {
                return "slot currents within -1..1";
            }
        }
        if (!AllFinite(CurrentCurves().FieldCurve) || !AllFinite(CurrentCurves().YokeFlux)) {
            return "field and yoke flux finite";
        }
        ComputeFourierCoefficients();
        if (!AllFinite(CurrentCurves().a) || !AllFinite(CurrentCurves().b) ||
            !AllFinite(CurrentCurves().c)) {
            return "Fourier coefficients finite";
        }
    }
    return nullptr;
}

// The first rule that the result of the last ReadWindingFile (returned `ok`) breaks, or
// nullptr when all hold.
inline const char* BrokenRule(bool ok) {
    if (ok != CurrentWinding().Problem.empty()) {
        return "a message exactly when the read fails";
    }
    if (ok) {
        if (const char* rule =
                BrokenLayerRule(CurrentWinding().LayerA, CurrentWinding().DirectionA,
                                CurrentWinding().PhaseA, CurrentWinding().FillColorA)) {
            return rule;
        }
        if (const char* rule =
                BrokenLayerRule(CurrentWinding().LayerB, CurrentWinding().DirectionB,
                                CurrentWinding().PhaseB, CurrentWinding().FillColorB)) {
            return rule;
        }
        if (!OneLineCaption(CurrentWinding().DataSetTitle)) {
            return "title is one line of at most 255 bytes before the end-of-file byte";
        }
        if (!OneLineCaption(CurrentWinding().EnglishTitle)) {
            return "English caption is one line of at most 255 bytes before the end-of-file byte";
        }
        return BrokenCurveRule();
    }
    if (!AllZero(CurrentWinding().LayerA) || !AllZero(CurrentWinding().LayerB)) {
        return "codes zero after a failure";
    }
    if (!AllZero(CurrentWinding().DirectionA) || !AllZero(CurrentWinding().DirectionB) ||
        !AllZero(CurrentWinding().PhaseA) || !AllZero(CurrentWinding().PhaseB)) {
        return "derived values zero after a failure";
    }
    if (!AllZero(CurrentWinding().FillColorA) || !AllZero(CurrentWinding().FillColorB)) {
        return "fill colours zero after a failure";
    }
    if (!CurrentWinding().DataSetTitle.empty() || !CurrentWinding().EnglishTitle.empty()) {
        return "no title after a failure";
    }
    if (!Utf8ToCp437(CurrentWinding().Problem)) {
        return "message has a code page 437 form";
    }
    return nullptr;
}

} // namespace winding_rules
