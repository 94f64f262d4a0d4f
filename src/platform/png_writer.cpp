// PNG files of the shown screen: 8-bit paletted images whose 16-entry palette holds the exact
// palette colours, encoded in memory with libpng and then written whole; the numbered
// screenshot files kelvanor-NNNN.png. Relies on graph.h (FrameBuffer, PaletteRgb), console.h
// (RenderConsolePixels), backend.h (CurrentScreen) and file_output.h (WriteFileAtomically).
// Leaves behind only the files it writes; it keeps no state between calls.
#include "platform/png_writer.h"

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/file_output.h"
#include "platform/graph.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace {

constexpr int ConsolePixelHeight = 400;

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

// The encoded bytes collect in memory; a file is written only once they are complete.
struct MemorySink {
    std::string* bytes = nullptr;
    bool outOfMemory = false;
};

void WriteToMemory(png_structp png, png_bytep data, png_size_t count) {
    auto* sink = static_cast<MemorySink*>(png_get_io_ptr(png));
#if defined(__cpp_exceptions)
    try {
        sink->bytes->append(reinterpret_cast<const char*>(data), count);
    } catch (const std::bad_alloc&) {
        sink->outOfMemory = true;
    }
#else
    sink->bytes->append(reinterpret_cast<const char*>(data), count); // a failure aborts
#endif
    if (sink->outOfMemory) {
        png_error(png, "out of memory");
    }
}

void FlushMemory(png_structp) {}

// Encodes the image; *row holds width * scale bytes. False with the libpng message on failure.
// No object with a destructor lives between the setjmp point and libpng, so the jump skips no
// cleanup.
bool EncodeStream(MemorySink* sink, const std::uint8_t* indices, int width, int height,
                  const PngStyle& style, std::uint8_t* row, std::string* message) {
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
    png_set_write_fn(png, sink, WriteToMemory, FlushMemory);
    const int scale = style.scale;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width * scale),
                 static_cast<png_uint_32>(height * scale), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16] = {};
    for (int i = 0; i < 16; ++i) {
        // For paper, black (0) and white (15) trade places; every other colour stays.
        const int source = !style.paper ? i : i == 0 ? 15 : i == 15 ? 0 : i;
        palette[i].red = static_cast<png_byte>((PaletteRgb[source] >> 16) & 0xFFu);
        palette[i].green = static_cast<png_byte>((PaletteRgb[source] >> 8) & 0xFFu);
        palette[i].blue = static_cast<png_byte>(PaletteRgb[source] & 0xFFu);
    }
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = indices + static_cast<std::ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            std::memset(row + static_cast<std::ptrdiff_t>(x) * scale, source[x],
                        static_cast<std::size_t>(scale));
        }
        for (int copy = 0; copy < scale; ++copy) {
            png_write_row(png, row);
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool EncodePalettedPng(const std::uint8_t* indices, int width, int height, const PngStyle& style,
                       std::string* png, std::string* error) {
    if (style.scale < 1 || style.scale > HighestPngScale || width <= 0 || height <= 0) {
        SetError(error, "no picture of that size");
        return false;
    }
    png->clear();
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) *
                                  static_cast<std::size_t>(style.scale));
    MemorySink sink{png, false};
    std::string message;
    if (!EncodeStream(&sink, indices, width, height, style, row.data(), &message)) {
        SetError(error, message);
        return false;
    }
    return true;
}

bool WritePalettedPng(const std::string& path, const std::uint8_t* indices, int width, int height,
                      std::string* error) {
    std::string png;
    std::string message;
    if (!EncodePalettedPng(indices, width, height, PngStyle{}, &png, &message)) {
        SetError(error, "cannot write " + path + ": " + message);
        return false;
    }
    // The message names the path already: "PATH: reason".
    if (!WriteFileAtomically(path, png, &message)) {
        SetError(error, "cannot write " + message);
        return false;
    }
    return true;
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
    std::string png;
    std::string encodeError;
    if (!EncodePalettedPng(pixels.data(), ScreenWidth, height, PngStyle{}, &png, &encodeError)) {
        SetError(error, "cannot encode the screenshot: " + encodeError);
        return false;
    }

    std::vector<std::string> paths;
    std::string saveError;
    const std::vector<NumberedFile> files = {
        {".png", [&png](int fd) { return WriteAllToDescriptor(fd, png); }}};
    if (!SaveNumberedFiles(folder, files, SavedFileNumber, &paths, &saveError)) {
        SetError(error, saveError);
        return false;
    }
    if (path != nullptr) {
        *path = paths.front();
    }
    return true;
}

int SavedFileNumber(std::string_view name) {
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
