// PNG files of the shown screen: 8-bit paletted images whose 16-entry palette holds the exact
// palette colours, or for print the paper palette of inks and tints, encoded in memory with
// libpng and then written whole; the numbered screenshot files kelvanor-NNNN.png. Relies on
// graph.h (FrameBuffer, PaletteRgb), console.h (RenderConsolePixels), backend.h (CurrentScreen)
// and file_output.h (WriteFileAtomically, SaveNumberedFiles). Leaves behind only the files it
// writes; it keeps no state between calls.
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

// Encodes the image with the palette (0xRRGGBB entries); *row holds width * scale bytes. False with
// the libpng message on failure. No object with a destructor lives between the setjmp point and
// libpng, so the jump skips no cleanup.
bool EncodeStream(MemorySink* sink, const std::uint8_t* indices, int width, int height, int scale,
                  const std::uint32_t* paletteRgb, int paletteSize, std::uint8_t* row,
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
    png_set_write_fn(png, sink, WriteToMemory, FlushMemory);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width * scale),
                 static_cast<png_uint_32>(height * scale), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[PaperPaletteSize] = {};
    for (int i = 0; i < paletteSize; ++i) {
        palette[i].red = static_cast<png_byte>((paletteRgb[i] >> 16) & 0xFFu);
        palette[i].green = static_cast<png_byte>((paletteRgb[i] >> 8) & 0xFFu);
        palette[i].blue = static_cast<png_byte>(paletteRgb[i] & 0xFFu);
    }
    png_set_PLTE(png, info, palette, paletteSize);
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

// ---- Figures for print -------------------------------------------------------------------

// A ground is at least this large (a title bar, a key line, a label's box) and fills at least
// half its bounding box; thinner or sparser areas are lines, arrows, hatching.
constexpr int GroundMinWidth = 16;
constexpr int GroundMinHeight = 10;
constexpr int PaperTint = 16; // paper index of a screen colour's tint: PaperTint + colour

// One 4-connected area of one screen colour.
struct Area {
    std::uint8_t colour = 0;
    int pixels = 0;
    int left = 0;
    int top = 0;
    int right = 0; // inclusive
    int bottom = 0;
};

// Labels every pixel with its area (*label), returning the areas.
std::vector<Area> LabelAreas(const std::uint8_t* indices, int width, int height,
                             std::vector<int>* label) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    label->assign(count, -1);
    std::vector<Area> areas;
    std::vector<std::size_t> stack;
    for (std::size_t start = 0; start < count; ++start) {
        if ((*label)[start] >= 0) {
            continue;
        }
        const int id = static_cast<int>(areas.size());
        const std::uint8_t colour = indices[start];
        const int startX = static_cast<int>(start % static_cast<std::size_t>(width));
        const int startY = static_cast<int>(start / static_cast<std::size_t>(width));
        Area area{colour, 0, startX, startY, startX, startY};
        (*label)[start] = id;
        stack.push_back(start);
        while (!stack.empty()) {
            const std::size_t at = stack.back();
            stack.pop_back();
            const int x = static_cast<int>(at % static_cast<std::size_t>(width));
            const int y = static_cast<int>(at / static_cast<std::size_t>(width));
            ++area.pixels;
            area.left = std::min(area.left, x);
            area.right = std::max(area.right, x);
            area.top = std::min(area.top, y);
            area.bottom = std::max(area.bottom, y);
            const auto visit = [&](int nx, int ny) {
                if (nx < 0 || ny < 0 || nx >= width || ny >= height) {
                    return;
                }
                const std::size_t next =
                    static_cast<std::size_t>(ny) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(nx);
                if ((*label)[next] < 0 && indices[next] == colour) {
                    (*label)[next] = id;
                    stack.push_back(next);
                }
            };
            visit(x - 1, y);
            visit(x + 1, y);
            visit(x, y - 1);
            visit(x, y + 1);
        }
        areas.push_back(area);
    }
    return areas;
}

// Paints a ground in out: the area and the same colour enclosed by it (the inside of letters)
// in the colour's tint, black enclosed in it in black ink, every other colour enclosed in its
// ink. Nothing happens when the area encloses nothing of another colour but black: then it is
// a drawn area (a bar of a chart, hatching), not a ground behind text.
void PaintGround(const std::uint8_t* indices, int width, int height, const std::vector<int>& label,
                 int id, const Area& area, std::uint8_t* out) {
    // The bounding box with a margin of one pixel, in which everything reached from the margin
    // without crossing the area lies outside it.
    const int left = area.left - 1;
    const int top = area.top - 1;
    const int boxWidth = area.right - area.left + 3;
    const int boxHeight = area.bottom - area.top + 3;
    std::vector<std::uint8_t> outside(
        static_cast<std::size_t>(boxWidth) * static_cast<std::size_t>(boxHeight), 0);
    const auto inArea = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height &&
               label[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)] == id;
    };
    std::vector<std::size_t> stack;
    const auto reach = [&](int bx, int by) {
        if (bx < 0 || by < 0 || bx >= boxWidth || by >= boxHeight) {
            return;
        }
        const std::size_t at = static_cast<std::size_t>(by) * static_cast<std::size_t>(boxWidth) +
                               static_cast<std::size_t>(bx);
        if (outside[at] == 0 && !inArea(left + bx, top + by)) {
            outside[at] = 1;
            stack.push_back(at);
        }
    };
    for (int bx = 0; bx < boxWidth; ++bx) {
        reach(bx, 0);
        reach(bx, boxHeight - 1);
    }
    for (int by = 0; by < boxHeight; ++by) {
        reach(0, by);
        reach(boxWidth - 1, by);
    }
    while (!stack.empty()) {
        const std::size_t at = stack.back();
        stack.pop_back();
        const int bx = static_cast<int>(at % static_cast<std::size_t>(boxWidth));
        const int by = static_cast<int>(at / static_cast<std::size_t>(boxWidth));
        reach(bx - 1, by);
        reach(bx + 1, by);
        reach(bx, by - 1);
        reach(bx, by + 1);
    }
    bool carriesText = false;
    for (int y = area.top; y <= area.bottom && !carriesText; ++y) {
        for (int x = area.left; x <= area.right; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x);
            const std::size_t boxAt =
                static_cast<std::size_t>(y - top) * static_cast<std::size_t>(boxWidth) +
                static_cast<std::size_t>(x - left);
            if (outside[boxAt] == 0 && indices[at] != area.colour && indices[at] != Black) {
                carriesText = true;
                break;
            }
        }
    }
    if (!carriesText) {
        return;
    }
    for (int y = area.top; y <= area.bottom; ++y) {
        for (int x = area.left; x <= area.right; ++x) {
            const std::size_t boxAt =
                static_cast<std::size_t>(y - top) * static_cast<std::size_t>(boxWidth) +
                static_cast<std::size_t>(x - left);
            if (outside[boxAt] != 0) {
                continue;
            }
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x);
            const std::uint8_t colour = indices[at];
            const int ink = colour == Black ? static_cast<int>(White) : colour;
            out[at] = static_cast<std::uint8_t>(colour == area.colour ? PaperTint + colour : ink);
        }
    }
}

} // namespace

// Inks: each screen colour darkened, its hue kept, until it stands at least 9:1 against white
// (blue, green, cyan, red, magenta, brown, dark grey) or 5.3:1 (the light colours, light grey),
// so that the light and dark colour of a hue stay apart by their lightness; white ink is black
// and the black background is the paper. Tints: the screen colour mixed with white to a
// relative luminance of at least 0.85, so that every ink stands at least 4.5:1 on every tint.
const std::uint32_t PaperPaletteRgb[PaperPaletteSize] = {
    0xFFFFFF, 0x0000AA, 0x005600, 0x005252, 0x970000, 0x840084, 0x733900, 0x6B6B6B,
    0x494949, 0x5353F8, 0x297B29, 0x277676, 0xBD3F3F, 0xAC39AC, 0x6E6E25, 0x000000,
    0xFFFFFF, 0xEDEDF9, 0xDDF4DD, 0xDAF3F3, 0xF8EBEB, 0xF8E9F8, 0xF6ECE3, 0xEEEEEE,
    0xEEEEEE, 0xECECFF, 0xB7FFB7, 0x94FFFF, 0xFFE9E9, 0xFFE6FF, 0xFFFF55, 0xFFFFFF,
};

void PaperFigure(const std::uint8_t* indices, int width, int height, std::uint8_t* out) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::memcpy(out, indices, count); // paper indices 0 to 15: the inks of the screen colours
    std::vector<int> label;
    const std::vector<Area> areas = LabelAreas(indices, width, height, &label);
    for (std::size_t id = 0; id < areas.size(); ++id) {
        const Area& area = areas[id];
        const int areaWidth = area.right - area.left + 1;
        const int areaHeight = area.bottom - area.top + 1;
        if (area.colour != Black && areaWidth >= GroundMinWidth && areaHeight >= GroundMinHeight &&
            static_cast<long long>(area.pixels) * 2 >=
                static_cast<long long>(areaWidth) * areaHeight) {
            PaintGround(indices, width, height, label, static_cast<int>(id), area, out);
        }
    }
}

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
    std::vector<std::uint8_t> paper;
    if (style.paper) {
        paper.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        PaperFigure(indices, width, height, paper.data());
    }
    const bool encoded = style.paper
                             ? EncodeStream(&sink, paper.data(), width, height, style.scale,
                                            PaperPaletteRgb, PaperPaletteSize, row.data(), &message)
                             : EncodeStream(&sink, indices, width, height, style.scale, PaletteRgb,
                                            16, row.data(), &message);
    if (!encoded) {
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

bool SaveScreenshot(const std::string& folder, std::string* path, std::string* error,
                    const PngStyle& style) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(ScreenWidth) * ScreenHeight, 0);
    const int height = RenderShownScreen(pixels.data());
    std::string png;
    std::string encodeError;
    if (!EncodePalettedPng(pixels.data(), ScreenWidth, height, style, &png, &encodeError)) {
        SetError(error, "cannot encode the screenshot: " + encodeError);
        return false;
    }

    std::vector<std::string> paths;
    std::string saveError;
    const std::vector<NumberedFile> files = {
        {".png", [&png](int fd) { return WriteAllToDescriptor(fd, png); }}};
    if (!SaveNumberedFiles(folder, files, &paths, &saveError)) {
        SetError(error, saveError);
        return false;
    }
    if (path != nullptr) {
        *path = paths.front();
    }
    return true;
}
