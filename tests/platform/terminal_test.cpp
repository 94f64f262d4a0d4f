// The program in a terminal when no window can be opened: run on a pseudo-terminal without a
// display, its output drawn by a small terminal emulator shows the headless runner's console
// (characters and colours) for the same keys, graphics screens report the graphics error, and
// leaving the program restores the terminal's mode and main screen.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Splits UTF-8 text into characters.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> result;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        result.push_back(text.substr(at, length));
        at += length;
    }
    return result;
}

// Just enough of a terminal for the program's output: cursor addressing (CSI row;col H),
// colours (CSI m with 0, 30-37, 90-97, 40), clearing (CSI 2 J), private modes (CSI ? n h/l).
struct Terminal {
    std::string cells[25][80];
    int colors[25][80] = {};
    int row = 0;
    int column = 0;
    int color = 7;
    bool alternateScreen = false;
    bool leftAlternateScreen = false;
    std::string pending; // an incomplete sequence or character

    Terminal() { Clear(); }

    void Clear() {
        for (auto& line : cells) {
            for (auto& cell : line) {
                cell.assign(1, ' '); // not = " ": GCC 12 at -O3 warns falsely (-Wrestrict)
            }
        }
    }

    void Feed(const std::string& bytes) {
        pending += bytes;
        std::size_t at = 0;
        while (at < pending.size()) {
            const std::size_t used = Step(at);
            if (used == 0) {
                break; // wait for the rest
            }
            at += used;
        }
        pending.erase(0, at);
    }

    // Handles one sequence or character at pending[at]; returns its length, 0 if incomplete.
    std::size_t Step(std::size_t at) {
        const auto c = static_cast<unsigned char>(pending[at]);
        if (c == 0x1b) {
            if (at + 1 >= pending.size()) {
                return 0;
            }
            if (pending[at + 1] != '[') {
                return 2;
            }
            std::size_t end = at + 2;
            while (end < pending.size() &&
                   !(pending[end] >= 0x40 && pending[end] <= 0x7E && pending[end] != '[')) {
                ++end;
            }
            if (end >= pending.size()) {
                return 0;
            }
            Control(pending.substr(at + 2, end - at - 2), pending[end]);
            return end - at + 1;
        }
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (at + length > pending.size()) {
            return 0;
        }
        if (c >= 0x20 && row < 25 && column < 80) {
            cells[row][column] = pending.substr(at, length);
            colors[row][column] = color;
            ++column;
        }
        return length;
    }

    void Control(const std::string& parameters, char final) {
        std::vector<int> numbers;
        std::stringstream stream(parameters[0] == '?' ? parameters.substr(1) : parameters);
        std::string part;
        while (std::getline(stream, part, ';')) {
            numbers.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
        }
        if (parameters.starts_with("?1049")) {
            if (final == 'h') {
                alternateScreen = true;
            } else if (final == 'l') {
                leftAlternateScreen = true;
            }
        } else if (final == 'H') {
            row = numbers.size() > 0 ? numbers[0] - 1 : 0;
            column = numbers.size() > 1 ? numbers[1] - 1 : 0;
        } else if (final == 'J') {
            Clear();
        } else if (final == 'm') {
            static constexpr int FromAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
            for (int n : numbers.empty() ? std::vector<int>{0} : numbers) {
                if (n == 0) {
                    color = 7;
                } else if (n >= 30 && n <= 37) {
                    color = FromAnsi[n - 30];
                } else if (n >= 90 && n <= 97) {
                    color = 8 + FromAnsi[n - 90];
                }
            }
        }
    }
};

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class TerminalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("kelvanor-terminal-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    void TearDown() override {
        if (program > 0) {
            kill(program, SIGKILL);
            waitpid(program, nullptr, 0);
        }
        if (master >= 0) {
            close(master);
        }
        fs::remove_all(folder);
    }

    // Starts the program on a new pseudo-terminal as its controlling terminal, with no X or
    // Wayland display to open a window on.
    void StartProgram(unsigned short rows = 25, unsigned short columns = 80) {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        const std::string slave = ptsname(master);
        Resize(rows, columns);

        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            if (!text.starts_with("DISPLAY=") && !text.starts_with("WAYLAND_DISPLAY=") &&
                !text.starts_with("XDG_RUNTIME_DIR=")) {
                environment.push_back(text);
            }
        }
        std::vector<char*> envp;
        for (std::string& text : environment) {
            envp.push_back(text.data());
        }
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_addopen(&actions, 0, slave.c_str(), O_RDWR, 0);
        posix_spawn_file_actions_adddup2(&actions, 0, 1);
        posix_spawn_file_actions_adddup2(&actions, 0, 2);
        posix_spawn_file_actions_addclose(&actions, master);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        char* argv[] = {const_cast<char*>(KV_WINDOW_EXE), nullptr};
        ASSERT_EQ(posix_spawn(&program, KV_WINDOW_EXE, &actions, &attributes, argv, envp.data()),
                  0);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }

    // Sets the terminal's size; the program, in the terminal's foreground, gets SIGWINCH.
    void Resize(unsigned short rows, unsigned short columns) {
        winsize size{};
        size.ws_row = rows;
        size.ws_col = columns;
        ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);
    }

    // The characters of one row of the terminal, trailing blanks removed.
    std::string Row(int row) const {
        std::string text;
        for (const std::string& cell : terminal.cells[row]) {
            text += cell;
        }
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    // Reads the program's output until the terminal shows the text somewhere (a generous
    // time, to catch only a hang); true if it does.
    bool WaitForText(const std::string& text) {
        const auto end = Clock::now() + std::chrono::seconds(10);
        for (;;) {
            for (int row = 0; row < 25; ++row) {
                if (Row(row).find(text) != std::string::npos) {
                    return true;
                }
            }
            if (Clock::now() >= end) {
                return false;
            }
            ReadOutput(std::chrono::milliseconds(100));
        }
    }

    // Reads the program's output until the terminal shows exactly one row, this one (trailing
    // blanks aside).
    bool WaitForOnlyRow(std::string text) {
        text.erase(text.find_last_not_of(' ') + 1);
        const auto end = Clock::now() + std::chrono::seconds(10);
        for (;;) {
            bool only = Row(0) == text;
            for (int row = 1; row < 25 && only; ++row) {
                only = Row(row).empty();
            }
            if (only) {
                return true;
            }
            if (Clock::now() >= end) {
                return false;
            }
            ReadOutput(std::chrono::milliseconds(100));
        }
    }

    // Reads the program's output into the terminal for up to the given time; true if more came.
    bool ReadOutput(std::chrono::milliseconds timeout) {
        pollfd output{master, POLLIN, 0};
        bool any = false;
        while (poll(&output, 1, static_cast<int>(timeout.count())) > 0) {
            char buffer[4096] = {};
            const ssize_t count = read(master, buffer, sizeof buffer);
            if (count <= 0) {
                break;
            }
            terminal.Feed(std::string(buffer, static_cast<std::size_t>(count)));
            any = true;
            timeout = std::chrono::milliseconds(50);
        }
        return any;
    }

    void Type(const std::string& keys) {
        for (char key : keys) {
            ASSERT_EQ(write(master, &key, 1), 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ReadOutput(std::chrono::milliseconds(50));
        }
    }

    // The first differing cell between the terminal and the headless console, or empty.
    std::string Difference(const std::string& text, const std::string& colors) {
        std::stringstream textLines(text);
        std::stringstream colorLines(colors);
        std::string textLine;
        std::string colorLine;
        for (int row = 0; row < 25; ++row) {
            std::getline(textLines, textLine);
            std::getline(colorLines, colorLine);
            const std::vector<std::string> characters = Characters(textLine);
            for (int column = 0; column < 80; ++column) {
                const std::string want =
                    column < static_cast<int>(characters.size()) ? characters[column] : " ";
                const int wantColor = column < static_cast<int>(colorLine.size())
                                          ? std::stoi(colorLine.substr(column, 1), nullptr, 16)
                                          : 7;
                const bool blank = want == " " || wantColor == 0;
                const std::string& got = terminal.cells[row][column];
                if (blank ? got != " " : got != want || terminal.colors[row][column] != wantColor) {
                    return "row " + std::to_string(row) + " column " + std::to_string(column) +
                           ": '" + got + "' colour " +
                           std::to_string(terminal.colors[row][column]) + ", not '" + want +
                           "' colour " + std::to_string(wantColor);
                }
            }
        }
        return {};
    }

    void ExpectShowsHeadlessConsole(const std::string& keys, bool noGraphics = false) {
        const fs::path textFile = folder / "console.txt";
        const fs::path colorFile = folder / "colors.txt";
        const std::string script =
            keys + "{text:" + textFile.string() + "}{colors:" + colorFile.string() + "}";
        std::vector<char*> argv = {const_cast<char*>(KV_HEADLESS_EXE)};
        if (noGraphics) {
            argv.push_back(const_cast<char*>("--no-graphics"));
        }
        argv.push_back(const_cast<char*>(script.c_str()));
        argv.push_back(nullptr);
        pid_t headless = -1;
        ASSERT_EQ(posix_spawn(&headless, KV_HEADLESS_EXE, nullptr, nullptr, argv.data(), environ),
                  0);
        int status = 0;
        waitpid(headless, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const std::string text = ReadFile(textFile);
        const std::string colors = ReadFile(colorFile);
        std::string difference = Difference(text, colors);
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (!difference.empty() && Clock::now() < end) {
            ReadOutput(std::chrono::milliseconds(200));
            difference = Difference(text, colors);
        }
        EXPECT_EQ(difference, "");
    }

    void ExpectEndsWithZero() {
        int status = 0;
        pid_t done = 0;
        const auto end = Clock::now() + std::chrono::seconds(10);
        while ((done = waitpid(program, &status, WNOHANG)) == 0 && Clock::now() < end) {
            ReadOutput(std::chrono::milliseconds(50));
        }
        ReadOutput(std::chrono::milliseconds(100));
        ASSERT_EQ(done, program) << "the program did not end";
        program = -1;
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    fs::path folder;
    int master = -1;
    pid_t program = -1;
    Terminal terminal;
};

TEST_F(TerminalTest, ShowsTheConsoleAndRestoresTheTerminalAtTheEnd) {
    StartProgram();
    ReadOutput(std::chrono::seconds(10));
    EXPECT_TRUE(terminal.alternateScreen);
    termios raw{};
    ASSERT_EQ(tcgetattr(master, &raw), 0);
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
    ExpectShowsHeadlessConsole("");

    // Keys that a main menu ignores or that only change what it shows; then the space bar.
    Type("x0");
    ExpectShowsHeadlessConsole("x0");
    Type(" ");
    ExpectEndsWithZero();
    EXPECT_TRUE(terminal.leftAlternateScreen);
    termios restored{};
    ASSERT_EQ(tcgetattr(master, &restored), 0);
    EXPECT_EQ(restored.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
}

// The terminal has no graphics screen: a demonstration reports the graphics error as on a
// machine without one, and Enter ends the program with exit code 0. Every key is typed once
// the program has shown what the previous one led to.
TEST_F(TerminalTest, DemonstrationReportsTheGraphicsErrorAndEnterEnds) {
    StartProgram();
    ReadOutput(std::chrono::seconds(10));
    Type("1");
    ExpectShowsHeadlessConsole("1", true);
    Type("1");
    EXPECT_TRUE(WaitForText("Graphik-Fehler : -")) << Row(0);
    ExpectShowsHeadlessConsole("11", true);
    Type("\r");
    ExpectEndsWithZero();
    EXPECT_TRUE(terminal.leftAlternateScreen);
}

// A terminal smaller than 80 x 25 shows a notice instead of a console cut off at the top and
// the right, until it is large enough; then the console as it stands (the keys typed meanwhile
// taken as ever).
TEST_F(TerminalTest, TooSmallATerminalShowsANoticeUntilItIsLargeEnough) {
    const std::string notice = "Terminal zu klein: mindestens 80 x 25 Zeichen";
    const struct {
        unsigned short rows;
        unsigned short columns;
    } sizes[] = {{24, 80}, {25, 79}, {10, 30}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
        TearDown();
        program = -1;
        master = -1;
        terminal = Terminal{};
        SetUp();
        StartProgram(size.rows, size.columns);
        EXPECT_TRUE(WaitForOnlyRow(notice.substr(0, size.columns))) << Row(0) << "\n" << Row(1);
        Resize(25, 80);
        ExpectShowsHeadlessConsole("");
        // Smaller again, a key meanwhile, and large again.
        Resize(size.rows, size.columns);
        EXPECT_TRUE(WaitForOnlyRow(notice.substr(0, size.columns))) << Row(0);
        Type("0");
        Resize(25, 80);
        ExpectShowsHeadlessConsole("0");
        Type(" ");
        ExpectEndsWithZero();
    }
}

// In English the terminal shows the English console of the headless runner, and its own notice
// in English; the language comes from the environment, which both programs are given.
TEST_F(TerminalTest, EnglishShowsTheEnglishConsoleAndNotice) {
    ::setenv("KELVANOR_LANG", "en", 1);
    StartProgram(24, 80);
    EXPECT_TRUE(WaitForOnlyRow("Terminal too small: at least 80 x 25 characters")) << Row(0);
    Resize(25, 80);
    ExpectShowsHeadlessConsole("");
    Type("0");
    ExpectShowsHeadlessConsole("0");
    Type(" ");
    ExpectEndsWithZero();
    ::unsetenv("KELVANOR_LANG");
}

} // namespace
