// The program in the terminal fallback (no window can be opened): a wrapped demonstration
// shows the graphics error message, and Enter ends the program with exit code 0. The terminal
// is a pseudo-terminal of the `script` tool; keys are typed into it one by one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

TEST(TerminalFallback, NoGraphicsScreenShowsTheErrorAndEnterEndsWithCode0) {
    if (std::system("command -v script > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no script tool to give the program a terminal";
    }
    const std::filesystem::path output =
        std::filesystem::temp_directory_path() /
        ("kv_terminal_test_" + std::to_string(std::random_device{}()) + ".txt");
    // '1', '1' open the DC machine's demonstration; Enter (13 in raw mode) answers the message.
    const std::string command =
        "(sleep 2; printf 1; sleep 0.5; printf 1; sleep 1; printf '\\r'; sleep 1) | "
        "timeout 30 script -qec \"env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=none '" +
        std::string(KV_WINDOW_EXE) + "'; echo EXIT=\\$?\" /dev/null > '" + output.string() +
        "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(output);
    EXPECT_NE(text.str().find("Graphik-Fehler : -"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("EXIT=0"), std::string::npos) << text.str();
}

} // namespace
