// The program in its real window on an X server of its own (Xvfb): keys typed with xdotool
// reach it, and the window shows exactly the headless runner's PNG for the same keys by the
// scaling rule (window_harness.h), whichever way it presents (its surface or a renderer,
// forced with KV_WINDOW_PRESENT); Alt+S switches to whole-factor scaling; F12 saves that
// picture without overwriting and says so in the title; keys held down at the start are not
// taken; closing the window ends with code 0. The tests skip only when no Xvfb can be started.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "window_harness.h"

namespace {

using namespace window_harness;

const char* const Paths[] = {"surface", "renderer"};

class WindowTest : public WindowProgramTest {};

// On the 1600 x 1200 screen the window opens at 1280 x 960 (factor 2 fits nine tenths of it).
TEST_F(WindowTest, ShowsTheHeadlessPictureForTheSameKeys) {
    struct Case {
        const char* name;
        std::string headlessKeys;
        std::string typed;
        std::string keys;
    };
    const Case cases[] = {
        {"start screen", "", "", ""},
        {"colour switch and DC machine menu", "01", "01", ""},
        {"induction machine phasor screen (graphics)", "311", "311", ""},
        {"keypad + - * / as the main keys", "311++-*/", "311",
         "KP_Add KP_Add KP_Subtract KP_Multiply KP_Divide"},
    };
    for (const char* path : Paths) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(path) + ": " + c.name);
            const RgbImage picture = Reference(c.headlessKeys);
            StartProgram(path);
            Type(c.typed);
            if (!c.keys.empty()) {
                Keys(c.keys);
            }
            ExpectWindowShows(picture, 1280, 960);
            ExpectCloseEndsWithZero(c.name);
        }
    }
}

// Whole factors (Alt+S): the largest 640k x 480k that fits, exactly; a window smaller than
// 640 x 480 shrinks the picture smoothly.
TEST_F(WindowTest, WholeFactorScalingKeepsExactPixelsAtEverySize) {
    const RgbImage console = Reference("");
    const RgbImage graphics = Reference("311");
    const int sizes[][2] = {{1500, 1000}, {700, 500}, {1599, 1199}, {1280, 960}, {500, 400}};
    for (const char* path : Paths) {
        SCOPED_TRACE(path);
        StartProgram(path);
        Keys("alt+s");
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
            Resize(size[0], size[1]);
            ExpectWindowShows(console, size[0], size[1], Scaling::WholeFactor);
        }
        Type("311");
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
            Resize(size[0], size[1]);
            ExpectWindowShows(graphics, size[0], size[1], Scaling::WholeFactor);
        }
        // Alt+S again: back to filling the window.
        Keys("alt+s");
        Resize(1000, 700);
        ExpectWindowShows(graphics, 1000, 700, Scaling::Fill);
        ExpectCloseEndsWithZero();
    }
}

// The default fills the largest 4:3 area: nearest neighbour up to the next whole factor, then
// linear down to the area, for the console and the graphics screen, larger and smaller than
// 640 x 480, in both ways of presenting.
TEST_F(WindowTest, FillScalingMatchesTheSharpScalingRuleAtNonWholeSizes) {
    const RgbImage console = Reference("");
    const RgbImage graphics = Reference("311");
    const RgbImage graphicsNext = Reference("311+");
    const int sizes[][2] = {{1500, 1000}, {1000, 700}, {1599, 1199}, {500, 400}, {960, 720}};
    for (const char* path : Paths) {
        SCOPED_TRACE(path);
        StartProgram(path);
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
            Resize(size[0], size[1]);
            ExpectWindowShows(console, size[0], size[1]);
        }
        Type("311");
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
            Resize(size[0], size[1]);
            ExpectWindowShows(graphics, size[0], size[1]);
        }
        // A change of part of the picture is drawn into the blended picture in place.
        Type("+");
        ExpectWindowShows(graphicsNext, 960, 720);
        ExpectCloseEndsWithZero();
    }
}

// Alt+Enter toggles fullscreen and Alt+S the scaling; neither is a key: had Enter reached the
// synchronous machine menu, the following '1' would be read as a main-menu key and show the DC
// machine menu.
TEST_F(WindowTest, WindowKeyCombinationsNeverReachTheProgram) {
    const RgbImage picture = Reference("41");
    StartProgram();
    Type("4");
    Keys("alt+Return alt+KP_Enter alt+s alt+s");
    Type("1");
    ExpectWindowShows(picture);
    ExpectCloseEndsWithZero();
}

// With titled machine data the window's title names the data, in UTF-8 for window managers
// (_NET_WM_NAME) and in the older WM_NAME, also after a save's notice; the screens show what
// the headless runner shows for the same file. Both ways of presenting: a renderer may replace
// the X window after the title was first set.
TEST_F(WindowTest, MachineDataTitleStandsInTheWindowTitle) {
    {
        std::ofstream(programFolder / "lab.toml")
            << "title = \"Labor ASM, Läufer doppelt\"\n[phase_shifter]\nXsh = 4.0\n";
    }
    const RgbImage picture = Reference("411-", {"--data", "lab.toml"});
    const std::string title = "Kelvanor \u2013 Labor ASM, Läufer doppelt";
    for (const char* path : Paths) {
        SCOPED_TRACE(path);
        StartProgram(path, {"--data", "lab.toml"});
        EXPECT_EQ(AgreedWindowName(X(), window), title);
        Type("411-");
        ExpectWindowShows(picture);
        Keys("F12");
        EXPECT_EQ(TitlesUntilBack(X(), window, title),
                  (std::vector<std::string>{"kelvanor-0001.png gespeichert", title}));
        ExpectCloseEndsWithZero();
        fs::remove(programFolder / "kelvanor-0001.png");
    }
}

// F12 saves what is shown to the next number after the highest in use, leaving that one alone,
// and the window title says so for a few seconds, then shows the name again.
TEST_F(WindowTest, F12SavesTheShownPictureUnderTheNextFreeNumber) {
    const RgbImage picture = Reference("01");
    { std::ofstream(folder / "kelvanor-0007.png") << "taken"; }
    StartProgram();
    Type("01");
    ExpectWindowShows(picture);
    EXPECT_EQ(WindowName(X(), window), "Kelvanor");
    Keys("F12");
    EXPECT_EQ(TitlesUntilBack(X(), window, "Kelvanor"),
              (std::vector<std::string>{"kelvanor-0008.png gespeichert", "Kelvanor"}));
    Keys("ctrl+F5");
    const auto saved9 = Clock::now() + ShowTimeout;
    while (Clock::now() < saved9 && !fs::exists(folder / "kelvanor-0009.png")) {
        std::this_thread::sleep_for(milliseconds(50));
    }
    ExpectCloseEndsWithZero();
    std::ifstream taken(folder / "kelvanor-0007.png");
    std::string content;
    std::getline(taken, content);
    EXPECT_EQ(content, "taken");
    for (const char* name : {"kelvanor-0008.png", "kelvanor-0009.png"}) {
        SCOPED_TRACE(name);
        const std::optional<RgbImage> saved = ReadPng(folder / name);
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->width, picture.width);
        EXPECT_EQ(saved->height, picture.height);
        EXPECT_TRUE(saved->pixels == picture.pixels);
    }
}

// Under a file-size limit (ulimit -f) that the picture passes, F12 says in the title that it
// was not saved and why, leaves no file, and the program runs on.
TEST_F(WindowTest, F12BeyondTheFileSizeLimitSaysNotSavedAndTheProgramRunsOn) {
    const RgbImage menu = Reference("0");
    const RgbImage dcMenu = Reference("01");
    launcher = {"sh", "-c", "ulimit -f 1; exec \"$@\"", "sh"}; // 512 bytes
    StartProgram();
    Type("0");
    ExpectWindowShows(menu);
    Keys("F12");
    EXPECT_EQ(TitlesUntilBack(X(), window, "Kelvanor"),
              (std::vector<std::string>{"Bild nicht gespeichert: kelvanor-0001.png: File too large",
                                        "Kelvanor"}));
    Type("1");
    ExpectWindowShows(dcMenu);
    ExpectCloseEndsWithZero("after the failed save");
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_TRUE(entry.path().filename().string().starts_with("reference-")) << entry.path();
    }
}

// F11 and Ctrl+F6 save the shown screen's data tables under the next free numbers, the same
// files as the headless runner's {csv:} for the same keys; in a menu there is nothing to save.
TEST_F(WindowTest, F11SavesTheScreensDataTables) {
    ASSERT_EQ(
        RunToEnd({KV_HEADLESS_EXE, "11{csv:" + (folder / "reference").string() + "}"}, folder), 0);
    StartProgram();
    Keys("F11");
    Type("1");
    Keys("ctrl+F6");
    Type("1");
    Keys("F11");
    Keys("ctrl+F6");
    const auto end = Clock::now() + ShowTimeout;
    while (Clock::now() < end && !fs::exists(folder / "kelvanor-0002-spulen.csv")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ExpectCloseEndsWithZero();
    const auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    for (const char* table : {"werte", "spulen"}) {
        SCOPED_TRACE(table);
        const std::string reference = read(folder / ("reference-" + std::string(table) + ".csv"));
        ASSERT_FALSE(reference.empty());
        EXPECT_EQ(read(folder / ("kelvanor-0001-" + std::string(table) + ".csv")), reference);
        EXPECT_EQ(read(folder / ("kelvanor-0002-" + std::string(table) + ".csv")), reference);
    }
    // The menus saved nothing: only the two screen saves and the reference are there.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files += entry.path().extension() == ".csv" ? 1 : 0;
    }
    EXPECT_EQ(files, 6);
}

// A space bar held down while the program starts (the X server repeating it into the focused
// window) must not leave the main menu; once released, keys count again.
TEST_F(WindowTest, KeyHeldDownAtTheStartIsIgnoredUntilReleased) {
    const RgbImage menu = Reference("");
    const RgbImage dcMenu = Reference("1");
    ASSERT_EQ(RunToEnd({"xdotool", "keydown", "space"}), 0);
    StartProgram();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::optional<int> ended = WaitExit(program, milliseconds(0));
    ASSERT_EQ(RunToEnd({"xdotool", "keyup", "space"}), 0);
    ASSERT_FALSE(ended.has_value()) << "the held space bar ended the program";
    ExpectWindowShows(menu);
    Type("1");
    ExpectWindowShows(dcMenu);
    Type(" ");
    ExpectWindowShows(menu);
    ExpectCloseEndsWithZero();
}

} // namespace
