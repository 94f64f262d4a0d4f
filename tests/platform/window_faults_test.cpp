// What the desktop can do to the window, on an X server of its own (Xvfb): a close request
// (WM_DELETE_WINDOW, as a window manager's close button sends it) in every menu, in every
// demonstration, during animations and load-step runs and at the Fourier table ends the program
// with code 0 within 100 ms; hiding the window (as minimising does) and resizing it keep the
// picture and the program running. The graphics error prompt never appears in the window; it is
// reached in the terminal instead. Skips when no Xvfb can be started.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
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
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "window_harness.h"

namespace {

using namespace window_harness;

constexpr auto ShowTimeout = std::chrono::seconds(20);
constexpr auto CloseLimit = milliseconds(100);
constexpr char DataFolder[] = KV_SOURCE_DIR "/data";

int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

struct CloseTiming {
    std::string what;
    long long microseconds = 0;
};

std::vector<CloseTiming>& Timings() {
    static std::vector<CloseTiming> timings;
    return timings;
}

struct StillCase {
    const char* what;
    std::string keys;
};

class WindowFaultsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { StartXServer(IgnoreXError); }

    static void TearDownTestSuite() {
        StopXServer();
        for (const CloseTiming& timing : Timings()) {
            std::printf("closed %-44s ended after %6.1f ms\n", timing.what.c_str(),
                        static_cast<double>(timing.microseconds) / 1000.0);
        }
        Timings().clear();
    }

    void SetUp() override {
        if (Server().display == nullptr) {
            GTEST_SKIP() << "no Xvfb X server could be started";
        }
        folder = fs::temp_directory_path() /
                 ("kelvanor-faults-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    void TearDown() override {
        Stop(program);
        program = -1;
        if (!folder.empty()) {
            fs::remove_all(folder);
        }
    }

    Display* X() const { return Server().display; }

    // The headless runner's picture after the keys, in the data folder as the window runs.
    RgbImage Reference(const std::string& keys) {
        const fs::path path = folder / ("reference-" + std::to_string(references++) + ".png");
        EXPECT_EQ(RunToEnd({KV_HEADLESS_EXE, keys + "{png:" + path.string() + "}"}, DataFolder), 0);
        std::optional<RgbImage> picture = ReadPng(path);
        EXPECT_TRUE(picture.has_value()) << "the headless runner wrote no " << path;
        return picture.value_or(RgbImage{640, 400, std::vector<std::uint32_t>(640 * 400, 0)});
    }

    void StartProgram() {
        window = 0;
        program = Spawn({KV_WINDOW_EXE}, DataFolder);
        ASSERT_GT(program, 0);
        const auto end = Clock::now() + ShowTimeout;
        while (Clock::now() < end && window == 0) {
            ASSERT_FALSE(WaitExit(program, milliseconds(0)).has_value())
                << "the program ended before its window appeared";
            window = FindWindow();
            std::this_thread::sleep_for(milliseconds(20));
        }
        ASSERT_NE(window, 0u) << "no window named Kelvanor appeared";
    }

    ::Window FindWindow() { return FindKelvanorWindow(X()); }

    void Type(const std::string& text) {
        if (text.empty()) {
            return;
        }
        XSetInputFocus(X(), window, RevertToParent, CurrentTime);
        XSync(X(), False);
        ASSERT_EQ(RunToEnd({"xdotool", "type", "--delay", "120", text}), 0);
    }

    std::optional<RgbImage> Grab() { return GrabWindow(X(), window); }

    // Waits until the window shows the picture by the scaling rule (at the given size, if any).
    void ExpectWindowShows(const RgbImage& picture, int wantWidth = 0, int wantHeight = 0) {
        const auto end = Clock::now() + ShowTimeout;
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
            std::this_thread::sleep_for(milliseconds(50));
        }
        ADD_FAILURE() << mismatch;
    }

    // Waits until the picture has changed `changes` times: the program is drawing.
    void ExpectPictureKeepsChanging(int changes) {
        const auto end = Clock::now() + ShowTimeout;
        std::optional<RgbImage> last = Grab();
        int seen = 0;
        while (Clock::now() < end && seen < changes) {
            std::this_thread::sleep_for(milliseconds(30));
            std::optional<RgbImage> now = Grab();
            if (now && (!last || now->width != last->width || now->pixels != last->pixels)) {
                ++seen;
                last = std::move(now);
            }
        }
        EXPECT_EQ(seen, changes) << "the picture stood still: the program stalled";
    }

    // A window manager's close button: WM_PROTOCOLS / WM_DELETE_WINDOW sent to the window.
    void SendClose() {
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

    // Closes the window and expects exit code 0 within the limit; records the time taken.
    void ExpectCloseEndsWithZero(const std::string& what) {
        const auto sent = Clock::now();
        SendClose();
        const std::optional<int> code = WaitExit(program, std::chrono::seconds(10));
        const auto took =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent);
        if (!code) {
            Stop(program);
        }
        program = -1;
        WaitUntilWindowGone();
        ASSERT_TRUE(code.has_value()) << what << ": closing the window did not end the program";
        EXPECT_EQ(*code, 0) << what;
        EXPECT_LT(took, CloseLimit) << what;
        Timings().push_back({what, took.count()});
    }

    // The X server drops an ended program's window only when it has seen the connection close;
    // until then the next program's window search could still find the old one.
    void WaitUntilWindowGone() {
        const auto end = Clock::now() + ShowTimeout;
        XWindowAttributes attributes{};
        while (Clock::now() < end && XGetWindowAttributes(X(), window, &attributes) != 0) {
            std::this_thread::sleep_for(milliseconds(10));
        }
        window = 0;
    }

    // Hides the window and shows it again, as minimising and restoring does.
    void MinimiseAndRestore(milliseconds hidden) {
        XIconifyWindow(X(), window, DefaultScreen(X()));
        XUnmapWindow(X(), window);
        XSync(X(), False);
        std::this_thread::sleep_for(hidden);
        XMapWindow(X(), window);
        XSync(X(), False);
        const auto end = Clock::now() + ShowTimeout;
        XWindowAttributes attributes{};
        while (Clock::now() < end && (XGetWindowAttributes(X(), window, &attributes) == 0 ||
                                      attributes.map_state != IsViewable)) {
            std::this_thread::sleep_for(milliseconds(10));
        }
    }

    void Resize(int width, int height) {
        XMoveResizeWindow(X(), window, 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height));
        XSync(X(), False);
    }

    // The program waits for a key: the window shows the headless picture, then the close
    // comes.
    void CloseWhileWaiting(const std::vector<StillCase>& cases) {
        for (const StillCase& c : cases) {
            SCOPED_TRACE(c.what);
            const RgbImage picture = Reference(c.keys);
            StartProgram();
            Type(c.keys);
            ExpectWindowShows(picture);
            ExpectCloseEndsWithZero(c.what);
        }
    }

    fs::path folder;
    pid_t program = -1;
    ::Window window = 0;
    int references = 0;
};

TEST_F(WindowFaultsTest, CloseInEveryMenuEndsWithZeroAtOnce) {
    CloseWhileWaiting({{"main menu", ""},
                       {"DC machine menu", "1"},
                       {"rotating-field menu", "2"},
                       {"induction machine menu", "3"},
                       {"single-fed menu", "31"},
                       {"doubly-fed menu", "32"},
                       {"synchronous machine menu", "4"},
                       {"cylindrical-rotor menu", "41"},
                       {"load-step menu", "413"},
                       {"salient-pole menu", "42"},
                       {"winding menu", "5"},
                       {"main menu in black and white", "0"}});
}

TEST_F(WindowFaultsTest, CloseInEveryWaitingDemonstrationEndsWithZeroAtOnce) {
    CloseWhileWaiting({{"induction phasor screen", "311"},
                       {"induction loading diagram 2.0", "312"},
                       {"doubly-fed screen", "321"},
                       {"phase shifter", "411"},
                       {"synchronous diagram 2.0", "412"},
                       {"load step smaller, before its run", "4131"},
                       {"load step larger, before its run", "4132"},
                       {"salient-pole screen", "421"},
                       {"salient-pole screen Xd = Xq", "422"},
                       {"rotating field, stepping", "21"},
                       {"winding screen at its start", "53"},
                       {"Fourier table waiting for its key", "55b"}});
}

// Animations and runs: the close comes while the picture is changing.
TEST_F(WindowFaultsTest, CloseDuringAnimationsAndRunsEndsWithZeroAtOnce) {
    struct Case {
        const char* what;
        std::string keys;      // keys that reach a still picture first
        std::string startKeys; // then the keys that start the movement
    };
    const Case cases[] = {
        {"DC machine animation", "", "11"},       {"rotating field running", "21", "L"},
        {"winding curves moving", "51", "+"},     {"load-step run (smaller)", "4131", "+"},
        {"load-step run (larger)", "4132", "++"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RgbImage still = Reference(c.keys);
        StartProgram();
        Type(c.keys);
        ExpectWindowShows(still);
        Type(c.startKeys);
        ExpectPictureKeepsChanging(3);
        ExpectCloseEndsWithZero(c.what);
    }
    // Closed while minimised, in the middle of the DC machine's animation.
    StartProgram();
    Type("11");
    ExpectPictureKeepsChanging(3);
    XUnmapWindow(X(), window);
    XSync(X(), False);
    std::this_thread::sleep_for(milliseconds(300));
    ExpectCloseEndsWithZero("DC machine animation, minimised");
}

// Hidden and shown again in a menu, on a graphics screen and at the Fourier table, the window
// shows the same picture, and the program still takes keys at once.
TEST_F(WindowFaultsTest, MinimiseAndRestoreKeepThePictureAndTheProgramRunning) {
    struct Case {
        const char* what;
        std::string keys;
        std::string more; // typed after the restore
    };
    const Case cases[] = {
        {"main menu", "", "4"},
        {"induction phasor screen", "311", "g"},
        {"load-step screen after a run", "4131+", "+"},
        {"Fourier table", "52b", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RgbImage before = Reference(c.keys);
        const RgbImage after = Reference(c.keys + c.more);
        StartProgram();
        Type(c.keys);
        ExpectWindowShows(before);
        MinimiseAndRestore(milliseconds(500));
        ExpectWindowShows(before);
        MinimiseAndRestore(milliseconds(50));
        ExpectWindowShows(before);
        Type(c.more);
        ExpectWindowShows(after);
        ExpectCloseEndsWithZero(std::string(c.what) + ", after minimising");
    }
}

// An animation goes on while the window is hidden and while it is resized, and afterwards the
// space bar still leads back to the main menu, shown at the new size.
TEST_F(WindowFaultsTest, AnimationGoesOnWhileHiddenAndResized) {
    const RgbImage menu = Reference("");
    const char* const animations[][2] = {{"DC machine", "11"}, {"winding curves", "54+"}};
    for (const auto& animation : animations) {
        SCOPED_TRACE(animation[0]);
        StartProgram();
        Type(animation[1]);
        ExpectPictureKeepsChanging(3);
        MinimiseAndRestore(milliseconds(700));
        ExpectPictureKeepsChanging(3);
        for (const auto& size :
             {std::pair{1500, 1000}, std::pair{700, 500}, std::pair{1280, 960}}) {
            Resize(size.first, size.second);
            ExpectPictureKeepsChanging(2);
        }
        Resize(1000, 800);
        Type(" ");
        ExpectWindowShows(menu, 1000, 800);
        ExpectCloseEndsWithZero(std::string(animation[0]) + ", after hiding and resizing");
    }
}

// A graphics screen that waits for a key is drawn again from the framebuffer at every size.
TEST_F(WindowFaultsTest, ResizedGraphicsScreenKeepsItsPicture) {
    const RgbImage picture = Reference("321");
    const RgbImage next = Reference("321+");
    StartProgram();
    Type("321");
    ExpectWindowShows(picture);
    const int sizes[][2] = {{1599, 1199}, {640, 480}, {1000, 700}, {1600, 1200}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        Resize(size[0], size[1]);
        ExpectWindowShows(picture, size[0], size[1]);
    }
    Type("+");
    ExpectWindowShows(next);
    ExpectCloseEndsWithZero("doubly-fed screen after resizing");
}

// The graphics error prompt appears only where there is no graphics screen: in the terminal.
// The terminal going away there (its other end closed) ends the program with 0 at once.
TEST(WindowFaultsTerminal, TerminalGoingAwayAtTheGraphicsErrorPromptEndsWithZero) {
    // Close-on-exec: the program must hold only its own end of the terminal.
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const char* slaveName = ptsname(master);
    ASSERT_NE(slaveName, nullptr);
    const int slave = open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);

    // No display: the window cannot open, the program runs in the terminal.
    std::vector<std::string> variables = {"TERM=xterm", "ASAN_OPTIONS=detect_leaks=0"};
    if (const char* path = std::getenv("PATH")) {
        variables.push_back(std::string("PATH=") + path);
    }
    std::vector<char*> environment;
    for (std::string& variable : variables) {
        environment.push_back(variable.data());
    }
    environment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, DataFolder);
    for (const int fd : {0, 1, 2}) {
        posix_spawn_file_actions_adddup2(&actions, slave, fd);
    }
    std::string exe = KV_WINDOW_EXE;
    char* argv[] = {exe.data(), nullptr};
    pid_t program = -1;
    ASSERT_EQ(posix_spawn(&program, argv[0], &actions, nullptr, argv, environment.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(slave);

    std::string output;
    const auto read = [&](const std::string& until) {
        const auto end = Clock::now() + ShowTimeout;
        while (Clock::now() < end && output.find(until) == std::string::npos) {
            pollfd input{master, POLLIN, 0};
            if (poll(&input, 1, 50) > 0) {
                char buffer[4096] = {};
                const ssize_t count = ::read(master, buffer, sizeof buffer);
                if (count <= 0) {
                    break;
                }
                output.append(buffer, static_cast<std::size_t>(count));
            }
        }
        return output.find(until) != std::string::npos;
    };
    ASSERT_TRUE(read("Eingangsmenue")) << output;
    ASSERT_EQ(write(master, "11", 2), 2);
    EXPECT_TRUE(read("Graphik-Fehler : -")) << output;
    const auto closed = Clock::now();
    close(master);
    const std::optional<int> code = WaitExit(program, std::chrono::seconds(10));
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - closed);
    if (!code) {
        Stop(program);
    }
    ASSERT_TRUE(code.has_value()) << "the program did not end when its terminal went away";
    EXPECT_EQ(*code, 0);
    EXPECT_LT(took, CloseLimit);
    std::printf("terminal gone at the graphics error prompt: ended after %.1f ms\n",
                static_cast<double>(took.count()) / 1000.0);
}

} // namespace
