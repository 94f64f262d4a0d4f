// PNG files of the screen: 8-bit paletted with the 16 standard colours exactly, the shown
// screen's size (640 x 480 graphics, 640 x 400 console), and the screenshot names
// kelvanor-NNNN.png that never replace a file.
#include "platform/backend_headless.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct PalettedPng {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colorType = 0;
    std::vector<std::uint32_t> palette; // 0xRRGGBB
    std::vector<std::uint8_t> indices;
};

struct MemoryReader {
    const std::vector<char>* bytes = nullptr;
    std::size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (reader->at + count > reader->bytes->size()) {
        png_error(png, "file too short");
    }
    std::memcpy(out, reader->bytes->data() + reader->at, count);
    reader->at += count;
}

// Reads the file with libpng's low-level reader, so that the stored format itself is seen.
PalettedPng ReadPaletted(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    MemoryReader reader{&bytes, 0};
    PalettedPng result;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        ADD_FAILURE() << "libpng cannot read " << path;
        return PalettedPng{};
    }
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);
    result.width = static_cast<int>(png_get_image_width(png, info));
    result.height = static_cast<int>(png_get_image_height(png, info));
    result.bitDepth = png_get_bit_depth(png, info);
    result.colorType = png_get_color_type(png, info);
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(png, info, &palette, &entries) != 0) {
        for (int i = 0; i < entries; ++i) {
            result.palette.push_back(static_cast<std::uint32_t>(palette[i].red) << 16 |
                                     static_cast<std::uint32_t>(palette[i].green) << 8 |
                                     palette[i].blue);
        }
    }
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    result.indices.resize(rowBytes * static_cast<std::size_t>(result.height));
    for (int y = 0; y < result.height; ++y) {
        png_read_row(png, result.indices.data() + rowBytes * static_cast<std::size_t>(y), nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

// A new empty folder of a name no other test run uses at the same time.
fs::path FreshFolder(const std::string& name) {
    static const std::string run = std::to_string(std::random_device{}());
    const fs::path folder = fs::temp_directory_path() / ("kelvanor-png-" + run + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

TEST(PngWriter, WritesEightBitPalettedImageWithTheStandardColours) {
    const std::uint32_t standard[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                        0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                        0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    std::vector<std::uint8_t> indices(37 * 5);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        indices[i] = static_cast<std::uint8_t>((i * 7) % 16);
    }
    const fs::path folder = FreshFolder("write");
    std::string error;
    ASSERT_TRUE(WritePalettedPng((folder / "a.png").string(), indices.data(), 37, 5, &error))
        << error;
    const PalettedPng png = ReadPaletted(folder / "a.png");
    EXPECT_EQ(png.width, 37);
    EXPECT_EQ(png.height, 5);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colorType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.palette, std::vector<std::uint32_t>(standard, standard + 16));
    EXPECT_EQ(png.indices, indices);
    fs::remove_all(folder);
}

TEST(PngWriter, ReportsAFileThatCannotBeWritten) {
    const std::uint8_t pixel = 0;
    std::string error;
    EXPECT_FALSE(WritePalettedPng("/nonexistent-folder/a.png", &pixel, 1, 1, &error));
    EXPECT_NE(error.find("/nonexistent-folder/a.png"), std::string::npos) << error;
}

// A write that fails (a full disk, stood in for by a file-size limit with SIGXFSZ ignored) leaves
// the file that stood at the path, and no temporary file; a device is refused and stays.
TEST(PngWriter, AFailedWriteKeepsWhatStoodAtThePath) {
    const fs::path folder = FreshFolder("full-disk");
    const fs::path path = folder / "figure.png";
    std::ofstream(path) << "lecture figure";
    std::vector<std::uint8_t> indices(64 * 64);
    std::mt19937 random(1); // noise, which hardly compresses
    for (std::uint8_t& index : indices) {
        index = static_cast<std::uint8_t>(random() % 16);
    }
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 512;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = WritePalettedPng(path.string(), indices.data(), 64, 64, &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "cannot write " + path.string() + ": File too large");
    std::ifstream file(path);
    std::string content;
    std::getline(file, content);
    EXPECT_EQ(content, "lecture figure");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    fs::remove_all(folder);

    EXPECT_FALSE(WritePalettedPng("/dev/full", indices.data(), 64, 64, &error));
    EXPECT_EQ(error, "cannot write /dev/full: not a regular file");
    struct stat info {};
    ASSERT_EQ(::stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// The colour of every pixel, 0xRRGGBB, row by row.
std::vector<std::uint32_t> Colours(const PalettedPng& png) {
    std::vector<std::uint32_t> colours;
    for (const std::uint8_t index : png.indices) {
        colours.push_back(index < png.palette.size() ? png.palette[index] : 0xFF000000u);
    }
    return colours;
}

// Runs the headless runner in the folder; its exit code.
int RunRunner(const fs::path& folder, const std::string& args) {
    const std::string command =
        "cd '" + folder.string() + "' && '" KV_HEADLESS_EXE "' " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Figures for lectures: --scale N makes every pixel an N x N block of the same colour, --paper
// gives black where the screen is white and white where it is black, every other colour its
// ink (a ground behind text its tint); the screen itself (the plain file of the same run) stays
// as it is.
TEST(PngWriter, ScaledAndPaperFiguresMatchThePlainOnePixelByPixel) {
    const fs::path folder = FreshFolder("figures");
    // The DC machine's screen in colour, and in black-and-white.
    for (const char* keys : {"11{wait:500}", "011{wait:500}"}) {
        SCOPED_TRACE(keys);
        const std::string shot = std::string(keys) + "{png:shot.png}";
        ASSERT_EQ(RunRunner(folder, "'" + shot + "'"), 0);
        const PalettedPng plain = ReadPaletted(folder / "shot.png");
        const std::vector<std::uint32_t> plainColours = Colours(plain);
        ASSERT_GT(plain.width, 0);

        for (const int scale : {1, 3, 8}) {
            SCOPED_TRACE(scale);
            ASSERT_EQ(RunRunner(folder, "--scale " + std::to_string(scale) + " '" + shot + "'"), 0);
            const PalettedPng scaled = ReadPaletted(folder / "shot.png");
            ASSERT_EQ(scaled.width, plain.width * scale);
            ASSERT_EQ(scaled.height, plain.height * scale);
            const std::vector<std::uint32_t> colours = Colours(scaled);
            std::size_t wrong = 0;
            for (int y = 0; y < scaled.height; ++y) {
                for (int x = 0; x < scaled.width; ++x) {
                    wrong +=
                        colours[static_cast<std::size_t>(y) * scaled.width + x] !=
                        plainColours[static_cast<std::size_t>(y / scale) * plain.width + x / scale];
                }
            }
            EXPECT_EQ(wrong, 0u);
        }

        ASSERT_EQ(RunRunner(folder, "--paper '" + shot + "'"), 0);
        const PalettedPng paper = ReadPaletted(folder / "shot.png");
        ASSERT_EQ(paper.width, plain.width);
        ASSERT_EQ(paper.height, plain.height);
        const std::vector<std::uint32_t> colours = Colours(paper);
        std::size_t wrong = 0;
        std::size_t black = 0;
        std::size_t white = 0;
        std::size_t other = 0; // neither black nor white nor grey
        std::size_t grey = 0;  // on paper
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const std::uint8_t index = plain.indices[i];
            const std::uint32_t ink = plainColours[i] == 0x000000   ? 0xFFFFFF
                                      : plainColours[i] == 0xFFFFFF ? 0x000000
                                                                    : PaperPaletteRgb[index];
            const std::uint32_t tint = PaperPaletteRgb[16 + index];
            wrong += colours[i] != ink && colours[i] != tint &&
                     !(plainColours[i] == 0x000000 && colours[i] == 0x000000);
            grey += (colours[i] >> 16) == (colours[i] & 0xFFu) &&
                    (colours[i] >> 8 & 0xFFu) == (colours[i] & 0xFFu);
            black += plainColours[i] == 0x000000;
            white += plainColours[i] == 0xFFFFFF;
            other += plainColours[i] != 0x000000 && plainColours[i] != 0xFFFFFF &&
                     plainColours[i] != 0x555555 && plainColours[i] != 0xAAAAAA;
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_GT(black, 0u);
        if (std::string(keys).starts_with('0')) {
            // Black-and-white: black on white paper, with the greys of the screen.
            EXPECT_GT(white, 0u);
            EXPECT_EQ(other, 0u);
            // The background, black on the screen, is the paper's white.
            EXPECT_GT(black * 2, colours.size());
            EXPECT_EQ(grey, colours.size());
        } else {
            EXPECT_GT(other, 0u);
        }

        ASSERT_EQ(RunRunner(folder, "--paper --scale 2 '" + shot + "'"), 0);
        const PalettedPng both = ReadPaletted(folder / "shot.png");
        EXPECT_EQ(both.width, plain.width * 2);
        EXPECT_EQ(Colours(both)[static_cast<std::size_t>(both.width) + 1], colours[0]);
    }
    fs::remove_all(folder);
}

// WCAG relative luminance of an sRGB colour 0xRRGGBB.
double Luminance(std::uint32_t rgb) {
    const auto linear = [](std::uint32_t channel) {
        const double c = static_cast<double>(channel & 0xFFu) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb >> 16) + 0.7152 * linear(rgb >> 8) + 0.0722 * linear(rgb);
}

// WCAG contrast ratio of two colours, 1 to 21.
double Contrast(std::uint32_t a, std::uint32_t b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// CIE 1976 colour difference (CIELAB, D65 white).
double ColourDifference(std::uint32_t a, std::uint32_t b) {
    const auto lab = [](std::uint32_t rgb) {
        const auto linear = [](std::uint32_t channel) {
            const double c = static_cast<double>(channel & 0xFFu) / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        const double r = linear(rgb >> 16);
        const double g = linear(rgb >> 8);
        const double bl = linear(rgb);
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.95047;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * bl;
        const double z = (0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.08883;
        const auto f = [](double t) {
            return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
        };
        return std::array<double, 3>{116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)),
                                     200.0 * (f(y) - f(z))};
    };
    const std::array<double, 3> p = lab(a);
    const std::array<double, 3> q = lab(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

bool IsGrey(std::uint32_t rgb) {
    return (rgb >> 16) == (rgb & 0xFFu) && (rgb >> 8 & 0xFFu) == (rgb & 0xFFu);
}

// Every screen colour has an ink that reads on white paper (4.5:1 at least) and on every tint,
// the inks are told apart from each other and from the paper, and the greys of black-and-white
// mode stay greys.
TEST(PngWriter, PaperInksReadOnWhiteAndOnEveryTintAndStayDistinct) {
    EXPECT_EQ(PaperPaletteRgb[0], 0xFFFFFFu);  // the screen's black background is the paper
    EXPECT_EQ(PaperPaletteRgb[15], 0x000000u); // what is white on the screen is black
    for (int ink = 1; ink < 16; ++ink) {
        SCOPED_TRACE(ink);
        EXPECT_GE(Contrast(PaperPaletteRgb[ink], 0xFFFFFF), 4.5);
        for (int tint = 16; tint < 32; ++tint) {
            EXPECT_GE(Contrast(PaperPaletteRgb[ink], PaperPaletteRgb[tint]), 4.5) << tint;
        }
        for (int other = 0; other < ink; ++other) {
            EXPECT_GE(ColourDifference(PaperPaletteRgb[ink], PaperPaletteRgb[other]), 14.0)
                << other;
        }
    }
    for (int tint = 16; tint < 32; ++tint) {
        EXPECT_GE(Luminance(PaperPaletteRgb[tint]), 0.85) << tint; // a light ground
    }
    for (const int grey : {7, 8, 15, 16 + 7, 16 + 8, 16 + 15}) {
        EXPECT_TRUE(IsGrey(PaperPaletteRgb[grey])) << grey;
    }
}

// A ground (a filled bar with text) takes its tint, the text and black inside it ink; a filled
// area without text (a chart's bar, black holes only) and a frame stay ink.
TEST(PngWriter, PaperFigureTintsOnlyGroundsBehindText) {
    constexpr int Width = 60;
    constexpr int Height = 40;
    std::vector<std::uint8_t> screen(Width * Height, Black);
    const auto fill = [&](int left, int top, int right, int bottom, std::uint8_t colour) {
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                screen[static_cast<std::size_t>(y) * Width + x] = colour;
            }
        }
    };
    const auto at = [](int x, int y) { return static_cast<std::size_t>(y) * Width + x; };
    fill(0, 0, 29, 11, Blue); // a key line
    fill(3, 3, 4, 8, White);  // its text: a letter
    fill(6, 3, 6, 3, Black);  // and a black dot
    fill(8, 3, 12, 7, White); // a letter with a hole of the bar's colour
    fill(10, 5, 10, 5, Blue);
    fill(35, 0, 55, 15, Red); // a bar of a chart, black holes in it
    fill(40, 4, 41, 5, Black);
    fill(0, 20, 29, 39, White); // a frame around black
    fill(1, 21, 28, 38, Black);
    fill(10, 25, 12, 27, LightGreen); // with a mark inside
    std::vector<std::uint8_t> paper(screen.size(), 99);
    PaperFigure(screen.data(), Width, Height, paper.data());
    struct Case {
        const char* what;
        int x;
        int y;
        int paperIndex;
    };
    const Case cases[] = {
        {"key line", 0, 0, 16 + Blue},
        {"key line inside", 20, 9, 16 + Blue},
        {"text on it", 3, 3, White},
        {"black on it", 6, 3, White},
        {"hole of a letter", 10, 5, 16 + Blue},
        {"chart bar", 35, 0, Red},
        {"hole in the bar", 40, 4, Black},
        {"frame", 0, 20, White},
        {"inside the frame", 5, 30, Black},
        {"mark in the frame", 11, 26, LightGreen},
        {"background", 45, 30, Black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(paper[at(c.x, c.y)], c.paperIndex);
    }
}

// On the paper figures of the screens, every colour that draws is an ink that reads on white,
// and whatever borders a tinted ground reads on it: the 2.0 model's key line is black on a light
// tint, in colour and in black-and-white.
TEST(PngWriter, PaperFiguresReadOnWhiteAndOnTheirGrounds) {
    const fs::path folder = FreshFolder("paper-contrast");
    for (const char* keys : {"412", "0412", "312", "0312", "11", "21", "311", "0311"}) {
        SCOPED_TRACE(keys);
        ASSERT_EQ(RunRunner(folder, std::string("--paper '") + keys + "{wait:500}{png:p.png}'"), 0);
        const PalettedPng png = ReadPaletted(folder / "p.png");
        ASSERT_EQ(png.width, 640);
        const std::vector<std::uint32_t> colours = Colours(png);
        const auto isGround = [](std::uint32_t rgb) { return Luminance(rgb) >= 0.85; };
        std::size_t unreadable = 0;
        std::size_t badBorders = 0;
        for (int y = 0; y < png.height; ++y) {
            for (int x = 0; x < png.width; ++x) {
                const std::uint32_t colour = colours[static_cast<std::size_t>(y) * 640 + x];
                if (isGround(colour)) {
                    continue;
                }
                unreadable += Contrast(colour, 0xFFFFFF) < 4.5;
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    if (x + dx < 0 || x + dx >= png.width || y + dy < 0 || y + dy >= png.height) {
                        continue;
                    }
                    const std::uint32_t next =
                        colours[static_cast<std::size_t>(y + dy) * 640 + x + dx];
                    badBorders += isGround(next) && Contrast(colour, next) < 4.5;
                }
            }
        }
        EXPECT_EQ(unreadable, 0u);
        EXPECT_EQ(badBorders, 0u);
        if (std::string(keys).ends_with("412")) {
            // The key line: black text on one light tint.
            std::set<std::uint32_t> keyLine;
            for (int y = 452; y < 476; ++y) {
                for (int x = 0; x < 600; ++x) {
                    keyLine.insert(colours[static_cast<std::size_t>(y) * 640 + x]);
                }
            }
            ASSERT_EQ(keyLine.size(), 2u);
            EXPECT_EQ(*keyLine.begin(), 0x000000u);
            EXPECT_GE(Contrast(*keyLine.rbegin(), 0x000000), 15.0);
        }
    }
    fs::remove_all(folder);
}

TEST(PngWriter, ScaleOutsideOneToEightIsRefused) {
    const fs::path folder = FreshFolder("bad-scale");
    for (const char* scale : {"0", "9", "x", "-1", "1.5"}) {
        SCOPED_TRACE(scale);
        EXPECT_EQ(RunRunner(folder, std::string("--scale ") + scale + " '{png:a.png}'"), 2);
        EXPECT_FALSE(fs::exists(folder / "a.png"));
    }
    const std::uint8_t pixel = 0;
    std::string bytes;
    std::string error;
    EXPECT_FALSE(EncodePalettedPng(&pixel, 1, 1, PngStyle{9, false}, &bytes, &error));
    EXPECT_FALSE(EncodePalettedPng(&pixel, 1, 1, PngStyle{0, false}, &bytes, &error));
    EXPECT_TRUE(EncodePalettedPng(&pixel, 1, 1, PngStyle{8, true}, &bytes, &error)) << error;
    fs::remove_all(folder);
}

TEST(PngWriter, ShownScreenIsTheConsoleOrTheGraphicsScreen) {
    InstallHeadlessBackend();
    ResetGraphics();
    ResetConsole();
    std::vector<std::uint8_t> pixels(640 * 480, 99);
    EXPECT_EQ(RenderShownScreen(pixels.data()), 400);
    EXPECT_EQ(pixels[0], 0);
    int driver = DetectDriver;
    int mode = 0;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), GrOk);
    PutPixel(5, 7, LightRed);
    PutPixel(639, 479, Yellow);
    EXPECT_EQ(RenderShownScreen(pixels.data()), 480);
    EXPECT_EQ(pixels[7 * 640 + 5], LightRed);
    EXPECT_EQ(pixels[479 * 640 + 639], Yellow);
    CloseGraph();
    ResetGraphics();
}

// The next number after the highest in use; when 9999 is in use, the lowest free one.
TEST(PngWriter, ScreenshotTakesTheNextFreeNumberAndNeverReplacesAFile) {
    struct Case {
        const char* name;
        std::vector<std::string> existing;
        const char* expected;
    };
    const Case cases[] = {
        {"empty", {}, "kelvanor-0001.png"},
        {"one taken", {"kelvanor-0007.png"}, "kelvanor-0008.png"},
        {"other names ignored",
         {"kelvanor-0003.png", "kelvanor-0012.png", "kelvanor-12.png", "kelvanor-0099.txt",
          "kelvanor-00a9.png", "xkelvanor-0500.png"},
         "kelvanor-0013.png"},
        {"names ran out, gap used",
         {"kelvanor-0001.png", "kelvanor-0002.png", "kelvanor-9999.png"},
         "kelvanor-0003.png"},
    };
    InstallHeadlessBackend();
    ResetGraphics();
    ResetConsole();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = FreshFolder("shot");
        for (const std::string& name : c.existing) {
            std::ofstream(folder / name) << "taken";
        }
        std::string path;
        std::string error;
        ASSERT_TRUE(SaveScreenshot(folder.string(), &path, &error)) << error;
        EXPECT_EQ(fs::path(path).filename().string(), c.expected);
        const PalettedPng png = ReadPaletted(path);
        EXPECT_EQ(png.width, 640);
        EXPECT_EQ(png.height, 400);
        for (const std::string& name : c.existing) {
            std::ifstream file(folder / name);
            std::string content;
            std::getline(file, content);
            EXPECT_EQ(content, "taken") << name;
        }
        fs::remove_all(folder);
    }
}

TEST(PngWriter, ScreenshotFailsWithAMessageWhenNoNameIsLeft) {
    const fs::path folder = FreshFolder("full");
    for (int number = 1; number <= 9999; ++number) {
        char name[32] = {};
        std::snprintf(name, sizeof name, "kelvanor-%04d.png", number);
        std::ofstream(folder / name) << "taken";
    }
    InstallHeadlessBackend();
    ResetConsole();
    std::string path;
    std::string error;
    EXPECT_FALSE(SaveScreenshot(folder.string(), &path, &error));
    EXPECT_FALSE(error.empty());
    fs::remove_all(folder);
}

TEST(PngWriter, ScreenshotFailsWithAMessageForAMissingFolder) {
    InstallHeadlessBackend();
    ResetConsole();
    std::string path;
    std::string error;
    EXPECT_FALSE(SaveScreenshot("/nonexistent-folder", &path, &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
