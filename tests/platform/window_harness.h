// Shared by the window tests: child processes, PNG pictures, the scaling rule of the window's
// picture, and an X server of the tests' own (Xvfb) on a display it picks itself.
#pragma once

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
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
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

// The window pixel for a 640 x 480 picture or a 640 x 400 console: the largest integer factor
// k with 640k x 480k inside the window, that 4:3 area centred on black, console rows
// stretched to its 480k rows.
inline std::uint32_t Expected(const RgbImage& picture, int windowWidth, int windowHeight, int x,
                              int y) {
    const int k = std::min(windowWidth / 640, windowHeight / 480);
    const int left = (windowWidth - 640 * k) / 2;
    const int top = (windowHeight - 480 * k) / 2;
    if (x < left || x >= left + 640 * k || y < top || y >= top + 480 * k) {
        return 0;
    }
    const int column = (x - left) / k;
    const int row = picture.height == 480 ? (y - top) / k : (y - top) * 400 / (480 * k);
    return picture.at(column, row);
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

// The program's window (named Kelvanor and viewable), or 0.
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
        char* name = nullptr;
        XWindowAttributes attributes{};
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            if (std::string(name) == "Kelvanor" &&
                XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable) {
                found = children[i];
            }
            XFree(name);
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

} // namespace window_harness
