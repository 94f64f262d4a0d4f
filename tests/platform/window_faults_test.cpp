// What the desktop can do to the window, on an X server of its own (Xvfb): a close request
// (WM_DELETE_WINDOW, as a window manager's close button sends it) in every menu, in every
// demonstration, during animations and load-step runs and at the Fourier table ends the program
// with code 0; so does another client destroying the window (xdotool windowclose), in a menu and
// during an animation, whichever way the window presents; hiding the window (as minimising
// does) and resizing it keep the picture and the program running. The graphics error prompt
// never appears in the window; it is reached in the terminal instead. How long a close takes is
// measured by tools/measure-close.sh, not here: the tests bound time only to catch a hang.
// Skips when no Xvfb can be started.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "window_harness.h"

namespace {

using namespace window_harness;

struct StillCase {
    const char* what;
    std::string keys;
};

// The program runs in the data folder, as the winding screens need their files.
class WindowFaultsTest : public WindowProgramTest {
  protected:
    void SetUp() override {
        WindowProgramTest::SetUp();
        programFolder = DataFolder;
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
};

TEST_F(WindowFaultsTest, CloseInEveryMenuEndsWithZero) {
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

TEST_F(WindowFaultsTest, CloseInEveryWaitingDemonstrationEndsWithZero) {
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
TEST_F(WindowFaultsTest, CloseDuringAnimationsAndRunsEndsWithZero) {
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

// Another client destroys the window (xdotool windowclose does XDestroyWindow): the program
// takes it as the window being closed, in a menu, on a graphics screen and during an
// animation, whichever way it presents.
TEST_F(WindowFaultsTest, WindowDestroyedByAnotherClientEndsWithZero) {
    const RgbImage menu = Reference("");
    const RgbImage phasors = Reference("311");
    for (const char* path : {"surface", "renderer"}) {
        SCOPED_TRACE(path);
        StartProgram(path);
        ExpectWindowShows(menu);
        DestroyWindow();
        ExpectEndWithZero("main menu");

        StartProgram(path);
        Type("311");
        ExpectWindowShows(phasors);
        DestroyWindow();
        ExpectEndWithZero("induction phasor screen");

        StartProgram(path);
        Type("11");
        ExpectPictureKeepsChanging(3);
        DestroyWindow();
        ExpectEndWithZero("DC machine animation");
    }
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
    close(master);
    const std::optional<int> code = WaitExit(program, std::chrono::seconds(10));
    if (!code) {
        Stop(program);
    }
    ASSERT_TRUE(code.has_value()) << "the program did not end when its terminal went away";
    EXPECT_EQ(*code, 0);
}

} // namespace
