// PNG files of the shown screen: 8-bit paletted images whose 16-entry palette holds the exact
// palette colours, written with libpng; the numbered screenshot files kelvanor-NNNN.png.
// Relies on graph.h (FrameBuffer, PaletteRgb), console.h (RenderConsolePixels) and backend.h
// (CurrentScreen). Leaves behind only the files it writes; it keeps no state between calls.
#include "platform/png_writer.h"

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/graph.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr int ConsolePixelHeight = 400;
constexpr int HighestScreenshotNumber = 9999;

void SetError(std::string* error, const std::string& message) {
    if (error != nullptr) {
        *error = message;
    }
}

// libpng reports a fatal error by calling this and then jumping back to the setjmp point.
void PngErrorHandler(png_structp png, png_const_charp message) {
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    if (text != nullptr) {
        *text = message;
    }
    png_longjmp(png, 1);
}

void PngWarningHandler(png_structp, png_const_charp) {}

// Writes the image to an open file; false with the libpng message on failure. No object with
// a destructor lives between the setjmp point and libpng, so the jump skips no cleanup.
bool WritePngStream(std::FILE* file, const std::uint8_t* indices, int width, int height,
                    std::string* message) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, message, PngErrorHandler, PngWarningHandler);
    if (png == nullptr) {
        *message = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        *message = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16] = {};
    for (int i = 0; i < 16; ++i) {
        palette[i].red = static_cast<png_byte>((PaletteRgb[i] >> 16) & 0xFFu);
        palette[i].green = static_cast<png_byte>((PaletteRgb[i] >> 8) & 0xFFu);
        palette[i].blue = static_cast<png_byte>(PaletteRgb[i] & 0xFFu);
    }
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, indices + static_cast<std::ptrdiff_t>(y) * width);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Writes to a file opened with the given mode ("wb", or "wbx" to never replace a file);
// *nameTaken tells whether the failure was a file of that name existing already.
bool WritePngFile(const std::string& path, const char* mode, const std::uint8_t* indices, int width,
                  int height, std::string* error, bool* nameTaken) {
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (file == nullptr) {
        const int openError = errno;
        *nameTaken = openError == EEXIST;
        SetError(error, "cannot create " + path + ": " + std::strerror(openError));
        return false;
    }
    *nameTaken = false;
    std::string message;
    bool written = WritePngStream(file, indices, width, height, &message);
    if (std::fclose(file) != 0 && written) {
        written = false;
        message = std::strerror(errno);
    }
    if (!written) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        SetError(error, "cannot write " + path + ": " + message);
    }
    return written;
}

// The number NNNN of a name kelvanor-NNNN.png (exactly four digits), or of the data tables
// saved with that number, kelvanor-NNNN-NAME.csv: one sequence for both; or 0.
int ScreenshotNumber(std::string_view name) {
    constexpr std::string_view prefix = "kelvanor-";
    constexpr std::string_view suffix = ".png";
    const bool table =
        name.size() > prefix.size() + 4 && name[prefix.size() + 4] == '-' && name.ends_with(".csv");
    if (!table && (name.size() != prefix.size() + 4 + suffix.size() || !name.ends_with(suffix))) {
        return 0;
    }
    if (!name.starts_with(prefix)) {
        return 0;
    }
    int number = 0;
    for (char c : name.substr(prefix.size(), 4)) {
        if (c < '0' || c > '9') {
            return 0;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

std::string ScreenshotPath(const std::string& folder, int number) {
    char name[32] = {};
    std::snprintf(name, sizeof name, "kelvanor-%04d.png", number);
    if (folder.empty()) {
        return name;
    }
    return (std::filesystem::path(folder) / name).string();
}

} // namespace

bool WritePalettedPng(const std::string& path, const std::uint8_t* indices, int width, int height,
                      std::string* error) {
    bool nameTaken = false;
    return WritePngFile(path, "wb", indices, width, height, error, &nameTaken);
}

int RenderShownScreen(std::uint8_t* out640x480) {
    if (CurrentScreen() == ShownScreen::Graphics) {
        std::memcpy(out640x480, FrameBuffer(),
                    static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
        return ScreenHeight;
    }
    RenderConsolePixels(out640x480);
    return ConsolePixelHeight;
}

bool SaveScreenshot(const std::string& folder, std::string* path, std::string* error) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(ScreenWidth) * ScreenHeight, 0);
    const int height = RenderShownScreen(pixels.data());

    // The highest number in use; the next one is tried first, then the gaps below it.
    std::error_code scanError;
    int highest = 0;
    const std::filesystem::path scanFolder = folder.empty() ? "." : folder;
    for (std::filesystem::directory_iterator it(scanFolder, scanError), end;
         !scanError && it != end; it.increment(scanError)) {
        int number = ScreenshotNumber(it->path().filename().string());
        if (number > highest) {
            highest = number;
        }
    }
    if (scanError) {
        SetError(error, "cannot read folder " + scanFolder.string() + ": " + scanError.message());
        return false;
    }
    for (int attempt = 0; attempt < HighestScreenshotNumber; ++attempt) {
        int number = (highest + attempt) % HighestScreenshotNumber + 1;
        std::string candidate = ScreenshotPath(folder, number);
        std::string attemptError;
        bool nameTaken = false;
        if (WritePngFile(candidate, "wbx", pixels.data(), ScreenWidth, height, &attemptError,
                         &nameTaken)) {
            if (path != nullptr) {
                *path = candidate;
            }
            return true;
        }
        if (!nameTaken) {
            SetError(error, attemptError);
            return false;
        }
    }
    SetError(error,
             "no free name kelvanor-0001.png to kelvanor-9999.png in " + scanFolder.string());
    return false;
}
