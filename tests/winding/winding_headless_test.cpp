// A winding file that is no readable file, through the whole kelvanor-headless program: the
// message in text mode, any key, the main menu again, and the program ends normally.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

#include "winding_test_support.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
    return lines;
}

struct RunnerCase {
    const char* label;
    std::function<void(const fs::path& file)> make;
    const char* message; // console line 0, UTF-8
};

const RunnerCase runnerCases[] = {
    {"a directory", [](const fs::path& f) { fs::create_directory(f); },
     "DAHL1.DAT: ist ein Ordner, keine Datei"},
    // Opening a FIFO for reading would wait for a writer for ever.
    {"a FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); },
     "DAHL1.DAT: ist eine Pipe (FIFO), keine Datei"},
    // Reading it whole would never end.
    {"a symbolic link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
     "DAHL1.DAT: ist ein Ger\xC3\xA4t, keine Datei"},
};

TEST(WindingHeadless, OddWindingFileIsReportedAndTheMenuReturns) {
    const FixtureDir dir;
    for (const RunnerCase& c : runnerCases) {
        SCOPED_TRACE(c.label);
        const fs::path run = dir.path() / "run";
        const fs::path out = dir.path() / "out";
        fs::remove_all(run);
        fs::remove_all(out);
        fs::create_directories(run);
        fs::create_directories(out);
        c.make(run / "DAHL1.DAT");
        // Keys: 5 (winding menu), 1 (DAHL1.DAT), the console text, any key, the console text of
        // the menu shown then, and the space bar that ends the program. `timeout` only catches a
        // hang.
        const std::string command =
            "cd '" + run.string() +
            "' && timeout 60 '" KV_HEADLESS_EXE "' --max-seconds 30 '51{text:" +
            (out / "message.txt").string() + "}x{text:" + (out / "menu.txt").string() +
            "} ' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::vector<std::string> message = Lines(out / "message.txt");
        ASSERT_GE(message.size(), 2u);
        EXPECT_EQ(message[0], c.message);
        EXPECT_EQ(message[1], "Weiter mit einer beliebigen Taste.");
        for (std::size_t row = 2; row < message.size(); ++row) {
            EXPECT_EQ(message[row], "") << "row " << row;
        }
        const std::vector<std::string> menu = Lines(out / "menu.txt");
        ASSERT_GE(menu.size(), 6u);
        EXPECT_EQ(menu[5], "                  Eingangsmenue");
        // Nothing in the folder changed: the odd path is all there is, and it is unchanged.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(run)) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{"DAHL1.DAT"});
        const fs::file_status kind = fs::symlink_status(run / "DAHL1.DAT");
        if (fs::is_directory(kind)) {
            EXPECT_TRUE(fs::is_empty(run / "DAHL1.DAT"));
        }
    }
}

} // namespace
