// The command lines of the two programs: kelvanor takes no options but answers --help, -h and
// --version and refuses anything else; kelvanor-headless answers the same three; both give the
// package's version as the build files state it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs a program without a display and with no terminal, so that one that ignores its
// arguments cannot open a window or take a terminal: it ends at once saying so.
Outcome RunCommand(const char* program, const std::string& args) {
    const fs::path folder =
        fs::temp_directory_path() / ("kv-command-line-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    const std::string command = "cd '" + folder.string() +
                                "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=none "
                                "timeout 20 '" +
                                program + "' " + args + " </dev/null >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    Outcome outcome;
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadAll(folder / "out.txt");
    outcome.err = ReadAll(folder / "err.txt");
    fs::remove_all(folder);
    return outcome;
}

// The version in the project() line of the top CMakeLists.txt.
std::string PackageVersion() {
    const std::string lists = ReadAll(fs::path(KV_SOURCE_DIR) / "CMakeLists.txt");
    const std::string opening = "project(kelvanor VERSION ";
    const std::size_t at = lists.find(opening);
    if (at == std::string::npos) {
        return "no version in CMakeLists.txt";
    }
    const std::size_t start = at + opening.size();
    return lists.substr(start, lists.find_first_not_of("0123456789.", start) - start);
}

TEST(CommandLine, WindowProgramAnswersHelpAndVersion) {
    for (const char* args : {"--help", "-h"}) {
        SCOPED_TRACE(args);
        const Outcome outcome = RunCommand(KV_WINDOW_EXE, args);
        EXPECT_EQ(outcome.code, 0) << outcome.err;
        EXPECT_TRUE(outcome.out.starts_with("usage: kelvanor ")) << outcome.out;
        for (const char* part : {"space bar", "black-and-white", "Alt+Enter", "F12, Ctrl+F5",
                                 "pictures folder", "kelvanor-headless"}) {
            EXPECT_NE(outcome.out.find(part), std::string::npos) << part;
        }
        EXPECT_EQ(outcome.err, "");
    }
    const Outcome version = RunCommand(KV_WINDOW_EXE, "--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "kelvanor " + PackageVersion() + "\n");
}

TEST(CommandLine, WindowProgramRefusesOtherArguments) {
    const struct {
        const char* args;
        const char* named;
    } cases[] = {{"--bogus", "'--bogus'"}, {"x", "'x'"}, {"--help extra", "'extra'"}, {"''", "''"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome outcome = RunCommand(KV_WINDOW_EXE, c.args);
        EXPECT_EQ(outcome.code, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find(std::string("kelvanor: unexpected argument ") + c.named),
                  std::string::npos)
            << outcome.err;
        EXPECT_NE(outcome.err.find("usage: kelvanor "), std::string::npos);
    }
}

TEST(CommandLine, HeadlessRunnerAnswersHelpAndVersion) {
    for (const char* args : {"--help", "-h", "--no-graphics --help"}) {
        SCOPED_TRACE(args);
        const Outcome outcome = RunCommand(KV_HEADLESS_EXE, args);
        EXPECT_EQ(outcome.code, 0);
        EXPECT_TRUE(outcome.out.starts_with("usage: kelvanor-headless [--no-graphics] [--log-text "
                                            "FILE] [--max-seconds N]\n"))
            << outcome.out;
        EXPECT_NE(outcome.out.find("{wait:MS}"), std::string::npos);
        EXPECT_EQ(outcome.err, "");
    }
    const Outcome version = RunCommand(KV_HEADLESS_EXE, "--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "kelvanor-headless " + PackageVersion() + "\n");
}

TEST(CommandLine, HeadlessRunnerNamesAMissingValue) {
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--log-text", "kelvanor-headless: --log-text needs a value (FILE) after it\n"},
        {"x --max-seconds", "kelvanor-headless: --max-seconds needs a value (N) after it\n"},
        {"x --scale", "kelvanor-headless: --scale needs a value (N) after it\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome outcome = RunCommand(KV_HEADLESS_EXE, c.args);
        EXPECT_EQ(outcome.code, 2);
        EXPECT_TRUE(outcome.err.starts_with(c.message)) << outcome.err;
    }
}

TEST(CommandLine, BothProgramsRefuseAnUnknownLanguage) {
    const struct {
        const char* program;
        const char* args;
        const char* prefix;
    } cases[] = {
        {KV_HEADLESS_EXE, "--lang xx 1", "kelvanor-headless: --lang 'xx'"},
        {KV_HEADLESS_EXE, "--lang", "kelvanor-headless: --lang needs a value (de or en)"},
        {KV_WINDOW_EXE, "--lang xx", "kelvanor: --lang 'xx'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome outcome = RunCommand(c.program, c.args);
        EXPECT_EQ(outcome.code, 2);
        EXPECT_TRUE(outcome.err.starts_with(c.prefix)) << outcome.err;
    }
    // The window program is given no argument, so that only the variable can refuse it.
    for (const std::string& program :
         {std::string(KV_HEADLESS_EXE) + "' 1", std::string(KV_WINDOW_EXE) + "'"}) {
        SCOPED_TRACE(program);
        const Outcome outcome = RunCommand("env", "KELVANOR_LANG=xx '" + program);
        EXPECT_EQ(outcome.code, 2);
        EXPECT_NE(outcome.err.find("KELVANOR_LANG 'xx' names no language: use de (German) or en "
                                   "(English)"),
                  std::string::npos)
            << outcome.err;
    }
}

} // namespace
