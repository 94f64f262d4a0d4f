// libFuzzer target of the winding file reader. Every input is written as a data file into a
// private folder in RAM (/dev/shm, else the temp folder) and read with ReadWindingFile; the
// result must be consistent: a read either fills every array with finite codes and their
// derived values and a one-line title of at most 255 bytes, or leaves all zero with a message
// that the text console can show. A data set that reads is then run through the curves of the
// winding screen at a few current angles, which must stay finite. A broken rule aborts, so
// libFuzzer keeps the input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <system_error>

#include "platform/text.h"
#include "winding/winding_curves.h"
#include "winding/winding_file.h"

namespace {

struct FuzzState {
    std::filesystem::path dir = {};
    std::string file = {}; // the data file in dir, as a path (the reader then skips its lookup)
    void reset() {
        dir.clear();
        file.clear();
    }
} fuzz;

void Check(bool holds, const char* rule) {
    if (!holds) {
        std::fprintf(stderr, "winding reader rule broken: %s\n", rule);
        std::abort();
    }
}

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(fuzz.dir, ignored);
    fuzz.reset();
}

Real Sign(Real v) {
    return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
}

void CheckLayer(const SlotArray& codes, const SlotArray& direction, const SlotArray& phase,
                const SlotColors& color) {
    for (int i = 1; i <= SlotPlaces; ++i) {
        Check(std::isfinite(codes[i]), "codes are finite");
        Check(direction[i] == Sign(codes[i]), "direction factor is the sign of the code");
        Check(phase[i] == (std::fabs(codes[i]) - 1.0) * 2.0 * std::numbers::pi / 3.0,
              "phase angle is (|v| - 1) * 2 pi / 3");
        Check(std::isfinite(phase[i]), "phase angles are finite");
        if (i <= SlotCount) {
            Check(color[i] == CodeFillColor(codes[i]), "fill colour follows the code");
        }
    }
    Check(codes[0] == 0.0 && direction[0] == 0.0 && phase[0] == 0.0 && color[0] == 0,
          "index 0 stays unused");
    Check(color[SlotPlaces] == 0, "slot 25 has no fill colour");
}

bool AllZero(const SlotArray& values) {
    for (const Real v : values) {
        if (v != 0.0) {
            return false;
        }
    }
    return true;
}

bool AllZero(const SlotColors& values) {
    for (const int v : values) {
        if (v != 0) {
            return false;
        }
    }
    return true;
}

bool AllFinite(const auto& values) {
    for (const Real v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// The screen's curves at current angles 0, 45, 90, 180 and 360 degrees.
void CheckCurves() {
    for (const int step : {1, 46, 91, 181, LastStep}) {
        ComputeWindingCurves(step);
        for (int i = 1; i <= SlotPlaces; ++i) {
            Check(std::fabs(Curves.SlotCurrent[i]) <= 1.0, "slot currents within -1..1");
        }
        Check(AllFinite(Curves.FieldCurve), "field finite");
        Check(AllFinite(Curves.YokeFlux), "yoke flux finite");
        ComputeFourierCoefficients();
        Check(AllFinite(Curves.a) && AllFinite(Curves.b) && AllFinite(Curves.c),
              "Fourier coefficients finite");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::error_code error;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, error)) {
        base = std::filesystem::temp_directory_path(error);
    }
    fuzz.dir = base / ("kv_winding_fuzz_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(fuzz.dir, error);
    Check(!error, "fuzz folder can be made");
    fuzz.file = (fuzz.dir / "FUZZ.DAT").string();
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(fuzz.file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        Check(static_cast<bool>(out), "input can be written");
    }
    const bool ok = ReadWindingFile(fuzz.file);
    Check(ok == Winding.Problem.empty(), "a message exactly when the read fails");
    if (ok) {
        CheckLayer(Winding.LayerA, Winding.DirectionA, Winding.PhaseA, Winding.FillColorA);
        CheckLayer(Winding.LayerB, Winding.DirectionB, Winding.PhaseB, Winding.FillColorB);
        const std::string& title = Winding.DataSetTitle;
        Check(title.size() <= static_cast<std::size_t>(TitleMaxLength), "title is short");
        Check(title.find_first_of(std::string("\r\n\x1A", 3)) == std::string::npos,
              "title is one line before the end-of-file byte");
        CheckCurves();
    } else {
        Check(AllZero(Winding.LayerA) && AllZero(Winding.LayerB), "codes zero after a failure");
        Check(AllZero(Winding.DirectionA) && AllZero(Winding.DirectionB) &&
                  AllZero(Winding.PhaseA) && AllZero(Winding.PhaseB),
              "derived values zero after a failure");
        Check(AllZero(Winding.FillColorA) && AllZero(Winding.FillColorB),
              "fill colours zero after a failure");
        Check(Winding.DataSetTitle.empty(), "no title after a failure");
        Check(Utf8ToCp437(Winding.Problem).has_value(), "message has a code page 437 form");
    }
    return 0;
}
