// The graphics error path of the whole program, through the kelvanor-headless executable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

// The executable without a graphics screen: the message, then exit code 0 after Enter.
TEST(HeadlessExecutable, NoGraphicsShowsTheErrorAndEndsWithCode0AfterEnter) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("kv_shell_test_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path textFile = dir / "console.txt";
    const std::string command = std::string("'") + KV_HEADLESS_EXE +
                                "' --no-graphics '11{text:" + textFile.string() +
                                "}{enter}2' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(textFile);
    std::stringstream text;
    text << in.rdbuf();
    std::string line;
    int row = 0;
    std::string row19;
    while (std::getline(text, line)) {
        if (row++ == 19) {
            row19 = line;
        }
    }
    EXPECT_EQ(row19.substr(0, 18), "Graphik-Fehler : -");
    std::filesystem::remove_all(dir);
}

} // namespace
