// The program in its real window on an X server of its own (Xvfb): keys typed with xdotool
// reach it, and the window shows exactly the headless runner's PNG for the same keys, enlarged
// by the largest integer factor, centred on black, the 640 x 400 console stretched to the same
// 4:3 area; F12 saves that picture without overwriting; closing the window ends with code 0.
// The tests skip only when no Xvfb can be started.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "window_harness.h"

namespace {

using namespace window_harness;

constexpr auto WindowTimeout = std::chrono::seconds(20);

// A failed request (a grab racing with a resize, say) is retried, not fatal.
int xErrors = 0;
int CountXError(Display*, XErrorEvent*) {
    ++xErrors;
    return 0;
}

class WindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { StartXServer(CountXError); }

    static void TearDownTestSuite() { StopXServer(); }

    void SetUp() override {
        if (Server().display == nullptr) {
            GTEST_SKIP() << "no Xvfb X server could be started";
        }
        folder = fs::temp_directory_path() /
                 ("kelvanor-window-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    void TearDown() override {
        Stop(program);
        if (!folder.empty()) {
            fs::remove_all(folder);
        }
    }

    Display* X() const { return Server().display; }

    // The headless runner's picture after the keys.
    RgbImage Reference(const std::string& keys) {
        const fs::path path = folder / "reference.png";
        EXPECT_EQ(RunToEnd({KV_HEADLESS_EXE, keys + "{png:" + path.string() + "}"}, folder), 0);
        std::optional<RgbImage> picture = ReadPng(path);
        EXPECT_TRUE(picture.has_value()) << "the headless runner wrote no " << path;
        return picture.value_or(RgbImage{640, 400, std::vector<std::uint32_t>(640 * 400, 0)});
    }

    // Starts the program in its window and waits until the window is on the screen.
    void StartProgram() {
        program = Spawn({KV_WINDOW_EXE}, folder);
        ASSERT_GT(program, 0);
        const auto end = Clock::now() + WindowTimeout;
        while (Clock::now() < end && window == 0) {
            ASSERT_FALSE(WaitExit(program, std::chrono::milliseconds(0)).has_value())
                << "the program ended before its window appeared";
            window = FindWindow();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_NE(window, 0u) << "no window named Kelvanor appeared";
        XSetInputFocus(X(), window, RevertToParent, CurrentTime);
        XSync(X(), False);
    }

    ::Window FindWindow() { return FindKelvanorWindow(X()); }

    // Types with xdotool: "type:TEXT" types characters, "key:NAME NAME..." presses keys or key
    // combinations one after the other.
    void Type(const std::string& what) {
        XSetInputFocus(X(), window, RevertToParent, CurrentTime);
        XSync(X(), False);
        if (what.starts_with("key:")) {
            std::vector<std::string> command = {"xdotool", "key", "--delay", "120"};
            std::stringstream keys(what.substr(4));
            for (std::string key; keys >> key;) {
                command.push_back(key);
            }
            ASSERT_EQ(RunToEnd(command), 0);
        } else {
            ASSERT_EQ(RunToEnd({"xdotool", "type", "--delay", "120", what.substr(5)}), 0);
        }
    }

    std::optional<RgbImage> Grab() { return GrabWindow(X(), window); }

    // Waits until the window shows the picture as the scaling rule says; on a timeout, fails
    // with the number of wrong pixels and the first one.
    void ExpectWindowShows(const RgbImage& picture, int wantWidth = 0, int wantHeight = 0) {
        const auto end = Clock::now() + WindowTimeout;
        std::string mismatch = "no picture grabbed";
        while (Clock::now() < end) {
            const std::optional<RgbImage> shown = Grab();
            if (shown &&
                (wantWidth == 0 || (shown->width == wantWidth && shown->height == wantHeight))) {
                long wrong = 0;
                for (int y = 0; y < shown->height; ++y) {
                    for (int x = 0; x < shown->width; ++x) {
                        const std::uint32_t want =
                            Expected(picture, shown->width, shown->height, x, y);
                        if (shown->at(x, y) != want && wrong++ == 0) {
                            char text[160] = {};
                            std::snprintf(text, sizeof text,
                                          "window %dx%d: pixel (%d, %d) is %06X, not %06X",
                                          shown->width, shown->height, x, y, shown->at(x, y), want);
                            mismatch = text;
                        }
                    }
                }
                if (wrong == 0) {
                    return;
                }
                mismatch += " (" + std::to_string(wrong) + " pixels wrong)";
            } else if (shown) {
                mismatch = "window is " + std::to_string(shown->width) + "x" +
                           std::to_string(shown->height);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << mismatch;
    }

    void Resize(int width, int height) {
        // At the top left, so that the whole window lies on the screen and can be grabbed.
        XMoveResizeWindow(X(), window, 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height));
        XSync(X(), False);
    }

    // Asks the window to close as a window manager's close button does.
    void CloseWindow() {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(X(), "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(X(), "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(X(), window, False, NoEventMask, &event);
        XSync(X(), False);
    }

    void ExpectClosingEndsWithZero() {
        CloseWindow();
        const std::optional<int> code = WaitExit(program, std::chrono::seconds(20));
        if (!code) {
            Stop(program);
        }
        program = -1;
        WaitUntilWindowGone();
        ASSERT_TRUE(code.has_value()) << "closing the window did not end the program";
        EXPECT_EQ(*code, 0);
    }

    // The X server drops an ended program's window only when it has seen the connection close;
    // until then the next program's window search could still find the old one.
    void WaitUntilWindowGone() {
        const auto end = Clock::now() + WindowTimeout;
        XWindowAttributes attributes{};
        while (Clock::now() < end && XGetWindowAttributes(X(), window, &attributes) != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        window = 0;
    }

    fs::path folder;
    pid_t program = -1;
    ::Window window = 0;
};

// On the 1600 x 1200 screen the window opens at 1280 x 960 (factor 2 fits nine tenths of it).
TEST_F(WindowTest, ShowsTheHeadlessPictureForTheSameKeys) {
    struct Case {
        const char* name;
        std::string headlessKeys;
        std::vector<std::string> typed;
    };
    const Case cases[] = {
        {"start screen", "", {}},
        {"colour switch and DC machine menu", "01", {"type:01"}},
        {"induction machine phasor screen (graphics)", "311", {"type:311"}},
        {"keypad + - * / as the main keys",
         "311++-*/",
         {"type:311", "key:KP_Add KP_Add KP_Subtract KP_Multiply KP_Divide"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RgbImage picture = Reference(c.headlessKeys);
        StartProgram();
        for (const std::string& keys : c.typed) {
            Type(keys);
        }
        ExpectWindowShows(picture, 1280, 960);
        ExpectClosingEndsWithZero();
        window = 0;
    }
}

TEST_F(WindowTest, ResizedWindowKeepsSharpLetterboxedPicture) {
    const RgbImage picture = Reference("");
    StartProgram();
    const int sizes[][2] = {{1500, 1000}, {700, 500}, {1599, 1199}, {1280, 960}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        Resize(size[0], size[1]);
        ExpectWindowShows(picture, size[0], size[1]);
    }
    ExpectClosingEndsWithZero();
}

// Alt+Enter toggles fullscreen and is no key: had Enter reached the synchronous machine menu,
// the following '1' would be read as a main-menu key and show the DC machine menu.
TEST_F(WindowTest, AltEnterNeverReachesTheProgram) {
    const RgbImage picture = Reference("41");
    StartProgram();
    Type("type:4");
    Type("key:alt+Return");
    Type("key:alt+KP_Enter");
    Type("type:1");
    ExpectWindowShows(picture);
    ExpectClosingEndsWithZero();
}

// F12 saves what is shown to the next number after the highest in use, leaving that one alone.
TEST_F(WindowTest, F12SavesTheShownPictureUnderTheNextFreeNumber) {
    const RgbImage picture = Reference("01");
    { std::ofstream(folder / "kelvanor-0007.png") << "taken"; }
    StartProgram();
    Type("type:01");
    ExpectWindowShows(picture);
    Type("key:F12");
    Type("key:ctrl+F5");
    const auto end = Clock::now() + WindowTimeout;
    while (Clock::now() < end && !fs::exists(folder / "kelvanor-0009.png")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ExpectClosingEndsWithZero();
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

// F11 and Ctrl+F6 save the shown screen's data tables under the next free numbers, the same
// files as the headless runner's {csv:} for the same keys; in a menu there is nothing to save.
TEST_F(WindowTest, F11SavesTheScreensDataTables) {
    ASSERT_EQ(
        RunToEnd({KV_HEADLESS_EXE, "11{csv:" + (folder / "reference").string() + "}"}, folder), 0);
    StartProgram();
    Type("key:F11");
    Type("type:1");
    Type("key:ctrl+F6");
    Type("type:1");
    Type("key:F11");
    Type("key:ctrl+F6");
    const auto end = Clock::now() + WindowTimeout;
    while (Clock::now() < end && !fs::exists(folder / "kelvanor-0002-spulen.csv")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ExpectClosingEndsWithZero();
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

} // namespace
