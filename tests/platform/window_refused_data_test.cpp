// A refused --data file when nobody reads stderr (the program started from a desktop launcher):
// the message still goes to stderr, and the window shows it on the console screen, in the
// language in force, until a key or the window's close; then the program ends with code 2. With
// stderr on a terminal the message is left to the terminal and no window opens. On an X server
// of the tests' own (Xvfb).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "support/program_run.h"
#include "window_harness.h"

namespace {

using namespace window_harness;

// The console as ShowMessageUntilKey leaves it for the message, drawn by the headless backend.
RgbImage MessageScreen(const std::string& message, Language language) {
    InstallHeadlessBackend();
    SetLanguage(language);
    PushKey(' ');
    ShowMessageUntilKey(message);
    std::vector<std::uint8_t> pixels(640 * 400);
    RenderConsolePixels(pixels.data());
    RgbImage image{640, 400, {}};
    for (const std::uint8_t index : pixels) {
        image.pixels.push_back(PaletteRgb[index & 15]);
    }
    ResetLanguage();
    return image;
}

class WindowRefusedDataTest : public WindowProgramTest {
  protected:
    void SetUp() override {
        WindowProgramTest::SetUp();
        if (Server().display != nullptr) {
            std::ofstream(folder / "bad.toml") << "[salient_pole]\nXq = 1.7\n";
        }
    }

    // Waits for the end of the program and expects code 2.
    void ExpectEndWithTwo(const std::string& what) {
        const std::optional<int> code = WaitExit(program, std::chrono::seconds(10));
        if (!code) {
            Stop(program);
        }
        program = -1;
        WaitUntilWindowGone();
        ASSERT_TRUE(code.has_value()) << what << ": the program did not end";
        EXPECT_EQ(*code, 2) << what;
    }
};

TEST_F(WindowRefusedDataTest, MessageStaysInTheWindowUntilAKeyOrTheClose) {
    const struct {
        const char* what;
        std::vector<std::string> options;
        Language language;
        std::string message;
        bool close; // ended by closing the window, else by a key
    } cases[] = {
        {"German, a key",
         {"--data", "bad.toml"},
         Language::German,
         "kelvanor: bad.toml, Zeile 2: [salient_pole] Xq = 1.7 ist größer als Xd = 1.54; "
         "erlaubt ist Xq <= Xd",
         false},
        {"English, the close",
         {"--lang", "en", "--data", "bad.toml"},
         Language::English,
         "kelvanor: bad.toml, line 2: [salient_pole] Xq = 1.7 is larger than Xd = 1.54; "
         "allowed is Xq <= Xd",
         true},
    };
    // stderr into a file, as a desktop session keeps it.
    launcher = {"sh", "-c", "exec \"$@\" 2>err.txt", "sh"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartProgram("", c.options);
        ExpectWindowShows(MessageScreen(c.message, c.language));
        EXPECT_EQ(ReadWholeFile(folder / "err.txt"), c.message + "\n");
        if (c.close) {
            SendClose();
        } else {
            Type("x");
        }
        ExpectEndWithTwo(c.what);
    }
}

// stderr on a terminal: the message is there, and the program ends at once without a window.
TEST_F(WindowRefusedDataTest, WithStderrOnATerminalNoWindowOpens) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    program = Spawn({KV_WINDOW_EXE, "--data", "bad.toml"}, folder, 2, terminal);
    close(terminal);
    ASSERT_GT(program, 0);
    const std::optional<int> code = WaitExit(program, std::chrono::seconds(10));
    program = -1;
    std::string output;
    for (pollfd input{master, POLLIN, 0}; poll(&input, 1, 200) > 0;) {
        char buffer[512];
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        output.append(buffer, static_cast<std::size_t>(got));
    }
    close(master);
    ASSERT_TRUE(code.has_value()) << "the program waited";
    EXPECT_EQ(*code, 2);
    EXPECT_NE(output.find("kelvanor: bad.toml, Zeile 2: [salient_pole] Xq = 1.7"),
              std::string::npos)
        << output;
    EXPECT_EQ(FindKelvanorWindow(X()), 0u);
}

} // namespace
