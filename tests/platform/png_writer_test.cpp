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

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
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
// gives black where the screen is white and white where it is black, every other colour kept;
// the screen itself (the plain file of the same run) stays as it is.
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
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const std::uint32_t want = plainColours[i] == 0x000000   ? 0xFFFFFF
                                       : plainColours[i] == 0xFFFFFF ? 0x000000
                                                                     : plainColours[i];
            wrong += colours[i] != want;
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
