// Shared by the window tests: child processes, PNG pictures, the scaling rule of the window's
// picture, an X server of the tests' own (Xvfb) on a display it picks itself, and a fixture
// that starts the program in its window, types into it, compares it with the headless runner's
// pictures and closes it.
#pragma once

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace window_harness {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// ---- Child processes ---------------------------------------------------------------------

inline pid_t Spawn(const std::vector<std::string>& argv, const fs::path& folder = {},
                   int childFd = -1, int parentFd = -1, char** environment = environ) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    if (parentFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, parentFd, childFd);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environment) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit status (128 + signal for a killed process), or nothing when the process has not
// ended within the time. Polls every millisecond, so that the time to the end is measured.
inline std::optional<int> WaitExit(pid_t pid, Clock::duration timeout) {
    const auto end = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (done < 0 || Clock::now() > end) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(milliseconds(1));
    }
}

inline void Stop(pid_t pid) {
    if (pid > 0 && !WaitExit(pid, milliseconds(0))) {
        kill(pid, SIGKILL);
        WaitExit(pid, std::chrono::seconds(5));
    }
}

inline int RunToEnd(const std::vector<std::string>& argv, const fs::path& folder = {}) {
    const pid_t pid = Spawn(argv, folder);
    return pid < 0 ? -1 : WaitExit(pid, std::chrono::seconds(60)).value_or(-1);
}

// ---- Pictures ----------------------------------------------------------------------------

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xRRGGBB
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

inline std::optional<RgbImage> ReadPng(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
        return std::nullopt;
    }
    RgbImage rgb;
    rgb.width = static_cast<int>(image.width);
    rgb.height = static_cast<int>(image.height);
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
        rgb.pixels.push_back(static_cast<std::uint32_t>(bytes[i]) << 16 |
                             static_cast<std::uint32_t>(bytes[i + 1]) << 8 | bytes[i + 2]);
    }
    return rgb;
}

// How the window scales its picture: filling the largest 4:3 area (the default) or by whole
// factors only (Alt+S).
enum class Scaling { Fill, WholeFactor };

// The window's picture for a 640 x 480 picture or a 640 x 400 console, by the scaling rule,
// worked out here on its own: the area is the largest 4:3 rectangle in the window (whole
// factor: 640k x 480k for the largest k that fits, if any), centred on black. The picture is
// enlarged by the whole factor n = the smallest with 640n x 480n covering the area (console rows
// stretched to 480n rows by nearest neighbour: row i shows console row i * 400 / (480n)); where
// that is the area itself it is shown as it is, else each window pixel is the bilinear mean of
// the four enlarged pixels round its centre. Tolerance: how far each colour channel of the
// window may be from the exact mean (rounding of the weights), 0 where nothing is blended.
struct ExpectedWindow {
    RgbImage image;
    int tolerance = 0;
};

inline ExpectedWindow ExpectWindow(const RgbImage& picture, int windowWidth, int windowHeight,
                                   Scaling scaling) {
    ExpectedWindow expected;
    RgbImage& out = expected.image;
    out.width = windowWidth;
    out.height = windowHeight;
    out.pixels.assign(static_cast<std::size_t>(windowWidth) * windowHeight, 0);
    int areaWidth = std::min(windowWidth, windowHeight * 4 / 3);
    int areaHeight = areaWidth * 3 / 4;
    const int k = std::min(windowWidth / 640, windowHeight / 480);
    if (scaling == Scaling::WholeFactor && k >= 1) {
        areaWidth = 640 * k;
        areaHeight = 480 * k;
    }
    const int left = (windowWidth - areaWidth) / 2;
    const int top = (windowHeight - areaHeight) / 2;
    int n = 1;
    while (640 * n < areaWidth || 480 * n < areaHeight) {
        ++n;
    }
    const bool exact = areaWidth == 640 * n && areaHeight == 480 * n;
    expected.tolerance = exact ? 0 : 3;
    const auto enlarged = [&](int i, int j) {
        const int row = picture.height == 480 ? j / n : j * 400 / (480 * n);
        return picture.at(i / n, row);
    };
    // Enlarged coordinates of the centre of window pixel x: clamped to the enlarged picture.
    const auto centre = [&](int x, int size, int enlargedSize) {
        const double c = (x + 0.5) * enlargedSize / size - 0.5;
        return std::clamp(c, 0.0, static_cast<double>(enlargedSize - 1));
    };
    for (int y = 0; y < areaHeight; ++y) {
        for (int x = 0; x < areaWidth; ++x) {
            std::uint32_t rgb = 0;
            if (exact) {
                rgb = enlarged(x, y);
            } else {
                const double u = centre(x, areaWidth, 640 * n);
                const double v = centre(y, areaHeight, 480 * n);
                const int i = static_cast<int>(u);
                const int j = static_cast<int>(v);
                const int i1 = std::min(i + 1, 640 * n - 1);
                const int j1 = std::min(j + 1, 480 * n - 1);
                const double fu = u - i;
                const double fv = v - j;
                for (int shift = 0; shift <= 16; shift += 8) {
                    const auto channel = [&](std::uint32_t c) {
                        return static_cast<double>((c >> shift) & 0xFF);
                    };
                    const double value =
                        (1 - fv) *
                            ((1 - fu) * channel(enlarged(i, j)) + fu * channel(enlarged(i1, j))) +
                        fv * ((1 - fu) * channel(enlarged(i, j1)) + fu * channel(enlarged(i1, j1)));
                    rgb |= static_cast<std::uint32_t>(std::lround(value)) << shift;
                }
            }
            out.pixels[static_cast<std::size_t>(top + y) * windowWidth + left + x] = rgb;
        }
    }
    return expected;
}

// How many pixels of the window differ from the expectation by more than its tolerance in any
// channel, and a description of the first.
inline long CountWrongPixels(const RgbImage& shown, const ExpectedWindow& expected,
                             std::string* first) {
    long wrong = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const std::uint32_t have = shown.at(x, y);
            const std::uint32_t want = expected.image.at(x, y);
            bool off = false;
            for (int shift = 0; shift <= 16; shift += 8) {
                const int difference = static_cast<int>((have >> shift) & 0xFF) -
                                       static_cast<int>((want >> shift) & 0xFF);
                off = off || std::abs(difference) > expected.tolerance;
            }
            if (off && wrong++ == 0) {
                char text[160] = {};
                std::snprintf(text, sizeof text, "window %dx%d: pixel (%d, %d) is %06X, not %06X",
                              shown.width, shown.height, x, y, have, want);
                *first = text;
            }
        }
    }
    return wrong;
}

// ---- The X server ------------------------------------------------------------------------

struct XServer {
    pid_t pid = -1;
    Display* display = nullptr;
};

inline XServer& Server() {
    static XServer server;
    return server;
}

// Starts Xvfb, points DISPLAY at it and opens a connection with the given error handler; leaves
// Server().display null when no X server could be started.
inline void StartXServer(XErrorHandler onError) {
    XServer& server = Server();
    int fds[2] = {-1, -1};
    if (pipe(fds) != 0) {
        return;
    }
    server.pid = Spawn(
        {"Xvfb", "-displayfd", "3", "-screen", "0", "1600x1200x24", "-nolisten", "tcp", "-noreset"},
        {}, 3, fds[1]);
    close(fds[1]);
    std::string number;
    pollfd input{fds[0], POLLIN, 0};
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (server.pid > 0 && Clock::now() < end && number.find('\n') == std::string::npos) {
        if (poll(&input, 1, 200) > 0) {
            char buffer[32] = {};
            const ssize_t count = read(fds[0], buffer, sizeof buffer);
            if (count <= 0) {
                break;
            }
            number.append(buffer, static_cast<std::size_t>(count));
        }
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        Stop(server.pid);
        server.pid = -1;
        return;
    }
    const std::string name = ":" + number.substr(0, number.find('\n'));
    setenv("DISPLAY", name.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    // Xlib and the GL stack keep memory until the process ends; that is not the program's.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    server.display = XOpenDisplay(name.c_str());
    XSetErrorHandler(onError);
}

inline void StopXServer() {
    XServer& server = Server();
    if (server.display != nullptr) {
        XCloseDisplay(server.display);
        server.display = nullptr;
    }
    if (server.pid > 0) {
        kill(server.pid, SIGTERM);
        if (!WaitExit(server.pid, std::chrono::seconds(5))) {
            Stop(server.pid);
        }
        server.pid = -1;
    }
}

// ---- The window ------------------------------------------------------------------------

// The window's title as window managers show it, in UTF-8: _NET_WM_NAME (UTF8_STRING), or empty
// when the window has none.
inline std::string WindowName(Display* display, ::Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 4096,
                           False, XInternAtom(display, "UTF8_STRING", False), &type, &format,
                           &items, &after, &data) == Success &&
        data != nullptr) {
        if (format == 8) {
            title.assign(reinterpret_cast<const char*>(data), items);
        }
        XFree(data);
    }
    return title;
}

// The window's title as older window managers read it: WM_NAME (STRING in ISO 8859-1, or
// COMPOUND_TEXT), converted to UTF-8 by Xlib, or empty.
inline std::string LegacyWindowName(Display* display, ::Window window) {
    XTextProperty property{};
    std::string title;
    if (XGetWMName(display, window, &property) == 0 || property.value == nullptr) {
        return title;
    }
    // Xlib converts to UTF-8 only in a locale whose character set holds every character.
    const std::string before = setlocale(LC_CTYPE, nullptr);
    if (setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
        setlocale(LC_CTYPE, "");
    }
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display, &property, &list, &count) == Success && count > 0) {
        title = list[0];
        XFreeStringList(list);
    }
    setlocale(LC_CTYPE, before.c_str());
    XFree(property.value);
    return title;
}

// The window's title when its two names agree, else a note of both. The program sets the two
// one after the other, so a read can fall between them: only names that still disagree after
// a quarter of a second count as disagreeing.
inline std::string AgreedWindowName(Display* display, ::Window window) {
    std::string title;
    std::string legacy;
    for (int attempt = 0; attempt < 12; ++attempt) {
        title = WindowName(display, window);
        legacy = LegacyWindowName(display, window);
        if (legacy == title) {
            return title;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "_NET_WM_NAME \"" + title + "\", WM_NAME \"" + legacy + "\"";
}

// The titles the window shows (AgreedWindowName) once it no longer shows `back`, until it shows
// `back` again; polled every 20 ms, a hang ends after 20 s.
inline std::vector<std::string> TitlesUntilBack(Display* display, ::Window window,
                                                const std::string& back) {
    std::vector<std::string> titles;
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end && (titles.empty() || titles.back() != back)) {
        const std::string title = AgreedWindowName(display, window);
        if ((!titles.empty() || title != back) && (titles.empty() || titles.back() != title)) {
            titles.push_back(title);
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    return titles;
}

// The program's window (named Kelvanor, or "Kelvanor – TITLE" with titled machine data, and
// viewable), or 0.
inline ::Window FindKelvanorWindow(Display* display) {
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return 0;
    }
    for (unsigned i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes{};
        const std::string title = WindowName(display, children[i]);
        if ((title == "Kelvanor" || title.starts_with("Kelvanor \u2013 ")) &&
            XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable) {
            found = children[i];
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// What the window shows now, or nothing when it is not (or no longer) viewable.
inline std::optional<RgbImage> GrabWindow(Display* display, ::Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.map_state != IsViewable) {
        return std::nullopt;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    XSync(display, False);
    if (image == nullptr) {
        return std::nullopt;
    }
    RgbImage rgb;
    rgb.width = attributes.width;
    rgb.height = attributes.height;
    rgb.pixels.reserve(static_cast<std::size_t>(rgb.width) * rgb.height);
    for (int y = 0; y < rgb.height; ++y) {
        for (int x = 0; x < rgb.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            rgb.pixels.push_back(static_cast<std::uint32_t>((pixel & image->red_mask) |
                                                            (pixel & image->green_mask) |
                                                            (pixel & image->blue_mask)));
        }
    }
    XDestroyImage(image);
    return rgb;
}

// ---- The fixture -------------------------------------------------------------------------

inline int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

constexpr auto ShowTimeout = std::chrono::seconds(20);
constexpr char DataFolder[] = KV_SOURCE_DIR "/data";

// Each test gets a folder of its own; the program runs in `programFolder` (the test's folder
// unless a test says otherwise). A failed X request (a grab racing with a resize, say) is
// retried, not fatal.
class WindowProgramTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { StartXServer(IgnoreXError); }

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
        programFolder = folder;
    }

    void TearDown() override {
        Stop(program);
        program = -1;
        unsetenv("KV_WINDOW_PRESENT");
        if (!folder.empty()) {
            fs::remove_all(folder);
        }
    }

    Display* X() const { return Server().display; }

    // The headless runner's picture after the keys, run in the program's folder.
    // options go before the keys (--data FILE).
    RgbImage Reference(const std::string& keys, const std::vector<std::string>& options = {}) {
        const fs::path path = folder / ("reference-" + std::to_string(references++) + ".png");
        std::vector<std::string> command = {KV_HEADLESS_EXE};
        command.insert(command.end(), options.begin(), options.end());
        command.push_back(keys + "{png:" + path.string() + "}");
        EXPECT_EQ(RunToEnd(command, programFolder), 0);
        std::optional<RgbImage> picture = ReadPng(path);
        EXPECT_TRUE(picture.has_value()) << "the headless runner wrote no " << path;
        return picture.value_or(RgbImage{640, 400, std::vector<std::uint32_t>(640 * 400, 0)});
    }

    // Starts the program in its window, presenting the given way (KV_WINDOW_PRESENT; empty: the
    // program's own choice), and waits until the window is on the screen and has the focus.
    // The program's own options (--data FILE) follow its name.
    void StartProgram(const std::string& present = "",
                      const std::vector<std::string>& options = {}) {
        window = 0;
        if (present.empty()) {
            unsetenv("KV_WINDOW_PRESENT");
        } else {
            setenv("KV_WINDOW_PRESENT", present.c_str(), 1);
        }
        std::vector<std::string> command = launcher;
        command.push_back(KV_WINDOW_EXE);
        command.insert(command.end(), options.begin(), options.end());
        program = Spawn(command, programFolder);
        ASSERT_GT(program, 0);
        const auto end = Clock::now() + ShowTimeout;
        while (Clock::now() < end && window == 0) {
            ASSERT_FALSE(WaitExit(program, milliseconds(0)).has_value())
                << "the program ended before its window appeared";
            window = FindKelvanorWindow(X());
            std::this_thread::sleep_for(milliseconds(20));
        }
        ASSERT_NE(window, 0u) << "no window named Kelvanor appeared";
        Focus();
    }

    void Focus() {
        XSetInputFocus(X(), window, RevertToParent, CurrentTime);
        XSync(X(), False);
    }

    // Types the characters with xdotool.
    void Type(const std::string& text) {
        if (text.empty()) {
            return;
        }
        Focus();
        ASSERT_EQ(RunToEnd({"xdotool", "type", "--delay", "120", text}), 0);
    }

    // Presses keys or key combinations one after the other ("alt+Return KP_Add").
    void Keys(const std::string& names) {
        Focus();
        std::vector<std::string> command = {"xdotool", "key", "--delay", "120"};
        std::stringstream keys(names);
        for (std::string key; keys >> key;) {
            command.push_back(key);
        }
        ASSERT_EQ(RunToEnd(command), 0);
    }

    std::optional<RgbImage> Grab() { return GrabWindow(X(), window); }

    // Waits until the window shows the picture by the scaling rule (at the given size, if any);
    // on a timeout, fails with the number of wrong pixels and the first one.
    void ExpectWindowShows(const RgbImage& picture, int wantWidth = 0, int wantHeight = 0,
                           Scaling scaling = Scaling::Fill) {
        const auto end = Clock::now() + ShowTimeout;
        std::string mismatch = "no picture grabbed";
        std::optional<ExpectedWindow> expected;
        while (Clock::now() < end) {
            const std::optional<RgbImage> shown = Grab();
            if (shown &&
                (wantWidth == 0 || (shown->width == wantWidth && shown->height == wantHeight))) {
                if (!expected || expected->image.width != shown->width ||
                    expected->image.height != shown->height) {
                    expected = ExpectWindow(picture, shown->width, shown->height, scaling);
                }
                const long wrong = CountWrongPixels(*shown, *expected, &mismatch);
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

    // At the top left, so that the whole window lies on the screen and can be grabbed.
    void Resize(int width, int height) {
        XMoveResizeWindow(X(), window, 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height));
        XSync(X(), False);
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

    // Another client destroying the window, as `xdotool windowclose` does.
    void DestroyWindow() {
        XDestroyWindow(X(), window);
        XSync(X(), False);
    }

    // Waits for the program to end (a hang is caught after seconds) and expects code 0.
    void ExpectEndWithZero(const std::string& what) {
        const std::optional<int> code = WaitExit(program, std::chrono::seconds(10));
        if (!code) {
            Stop(program);
        }
        program = -1;
        WaitUntilWindowGone();
        ASSERT_TRUE(code.has_value()) << what << ": the program did not end";
        EXPECT_EQ(*code, 0) << what;
    }

    void ExpectCloseEndsWithZero(const std::string& what = "") {
        SendClose();
        ExpectEndWithZero(what);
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

    fs::path folder;
    fs::path programFolder;
    // What StartProgram runs the program through (a shell setting a limit, env, setpriv), its
    // command line following; empty: the program itself.
    std::vector<std::string> launcher;
    pid_t program = -1;
    ::Window window = 0;
    int references = 0;
};

} // namespace window_harness
