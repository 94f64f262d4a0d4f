// The headless backend: how a key script is typed, the virtual clock, screen files, the time
// limit and the kelvanor-headless command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/console.h"
#include "platform/graph.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// What a polling program saw: each key taken, and "." for each poll that found none.
std::string PollingTrace(const std::string& script) {
    InstallHeadlessBackend();
    std::string error;
    EXPECT_TRUE(AppendKeyScript(script, &error)) << error;
    static std::string trace;
    trace.clear();
    const int code = RunProgram([] {
        for (;;) {
            if (KeyPressed()) {
                trace += ReadKey();
            } else {
                trace += '.';
                WaitPasses(4000); // 1 ms
            }
        }
    });
    EXPECT_EQ(code, 0);
    return trace;
}

TEST(HeadlessKeys, EachKeyArrivesAfterTheProgramFoundNoneWaiting) {
    const struct {
        const char* script;
        const char* trace;
    } cases[] = {
        {"ab", ".a.b."},
        {"[abc]d", ".abc.d."},
        {"{enter}{key:200}{lb}{rc}{space}", ".\r.\xc8.[.}. ."},
        {"", "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(PollingTrace(c.script), c.trace);
    }
}

TEST(HeadlessKeys, WaitLetsProgramTimePass) {
    const std::string trace = PollingTrace("a{wait:20}b");
    // About 20 polls of 1 ms each pass before b arrives.
    const auto a = trace.find('a');
    const auto b = trace.find('b');
    ASSERT_NE(b, std::string::npos);
    EXPECT_GE(b - a, 18u);
    EXPECT_LE(b - a, 23u);
}

TEST(HeadlessKeys, BlockingReadTakesKeysInOrderAndEndsWhenUsedUp) {
    InstallHeadlessBackend();
    std::string error;
    ASSERT_TRUE(AppendKeyScript("x{wait:5000}y", &error)) << error;
    static std::string keys;
    static std::int64_t timeAtY = 0;
    keys.clear();
    const int code = RunProgram([] {
        for (;;) {
            keys += ReadKey();
            timeAtY = NowMicroseconds();
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(keys, "xy");
    EXPECT_GE(timeAtY, 5'000'000);
}

TEST(HeadlessKeys, ExitProgramGivesItsCode) {
    InstallHeadlessBackend();
    EXPECT_EQ(RunProgram([] { ExitProgram(7); }), 7);
    EXPECT_EQ(RunProgram([] {}), 0);
}

TEST(HeadlessKeys, ProgramTimeLimit) {
    HeadlessOptions options;
    options.maxSeconds = 2;
    InstallHeadlessBackend(options);
    const int code = RunProgram([] {
        for (;;) {
            Delay(100);
        }
    });
    EXPECT_EQ(code, HeadlessTimeoutExitCode);
    EXPECT_GE(NowMicroseconds(), 2'000'000);
    EXPECT_LE(NowMicroseconds(), 2'200'000);
}

TEST(HeadlessKeys, MalformedScripts) {
    const char* bad[] = {"[ab",         "ab]",     "{enter",  "}",         "{foo}",
                         "{key:256}",   "{key:x}", "{wait:}", "{wait:-1}", "{png:}",
                         "[a{wait:1}]", "[a[b]]",  "€"};
    for (const char* script : bad) {
        SCOPED_TRACE(script);
        InstallHeadlessBackend();
        std::string error;
        EXPECT_FALSE(AppendKeyScript(script, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(HeadlessKeys, NoGraphicsMakesInitGraphFail) {
    HeadlessOptions options;
    options.noGraphics = true;
    InstallHeadlessBackend(options);
    int driver = DetectDriver;
    int mode = 0;
    InitGraph(driver, mode, "");
    EXPECT_LT(driver, 0);
    EXPECT_EQ(GraphResult(), driver);
    EXPECT_FALSE(GraphicsOpen());
}

// The runner as a command: files it writes, its exit codes.
class HeadlessRunner : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("kv-headless-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    int Run(const std::string& args) {
        const std::string command = "cd '" + dir.string() + "' && '" KV_HEADLESS_EXE "' " + args +
                                    " >stdout.txt 2>stderr.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path dir;
};

TEST_F(HeadlessRunner, WritesConsoleFilesAndEndsWithZero) {
    EXPECT_EQ(Run("'{text:t.txt}{colors:c.txt}{png:p.png}'"), 0);
    const std::string text = ReadAll(dir / "t.txt");
    const std::string colors = ReadAll(dir / "c.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
    EXPECT_EQ(colors.size(), 25u * 81u);
    const std::string png = ReadAll(dir / "p.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

// A screen file that cannot be written is named on stderr with the reason, the run goes on and
// ends with 4; what stood at the path before stays as it was.
TEST_F(HeadlessRunner, FailedScreenFilesAreReportedLeaveTheOldFileAndEndWithFour) {
    const struct {
        const char* name;
        std::string args;
        const char* message;
    } cases[] = {
        {"missing folder", "'{png:/nonexistent/dir/x.png}'",
         "kelvanor-headless: cannot write /nonexistent/dir/x.png: No such file or directory"},
        {"a folder", "'{png:.}'", "kelvanor-headless: cannot write .: not a regular file"},
        {"text, missing folder", "'{text:/nonexistent/x}'",
         "kelvanor-headless: cannot write /nonexistent/x: No such file or directory"},
        {"colours, missing folder", "'{colors:/nonexistent/x}'",
         "kelvanor-headless: cannot write /nonexistent/x: No such file or directory"},
        {"a full device", "'{png:/dev/full}'",
         "kelvanor-headless: cannot write /dev/full: No space left on device"},
        {"a FIFO that nobody reads", "'{text:fifo}'",
         "kelvanor-headless: cannot write fifo: a FIFO that nobody reads"},
    };
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.args), HeadlessOutputExitCode);
        EXPECT_NE(ReadAll(dir / "stderr.txt").find(c.message), std::string::npos)
            << ReadAll(dir / "stderr.txt");
    }
    struct stat info {};
    ASSERT_EQ(::stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    ASSERT_EQ(::stat((dir / "fifo").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A device or a pipe is written as a stream, never replaced: /dev/null takes the file, and
// /dev/stdout into a pipe passes it on.
TEST_F(HeadlessRunner, DevicesAndPipesAreWrittenAsStreams) {
    EXPECT_EQ(Run("'{text:/dev/null}{png:/dev/null}{colors:/dev/null}'"), 0);
    struct stat info {};
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));

    const std::string command = "cd '" + dir.string() +
                                "' && '" KV_HEADLESS_EXE
                                "' '0{text:/dev/stdout}{text:t.txt}' | cat > piped.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string text = ReadAll(dir / "t.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
    EXPECT_EQ(ReadAll(dir / "piped.txt"), text);
}

// A full disk, stood in for by a file-size limit of 512 bytes (with SIGXFSZ ignored, so that a
// write fails with EFBIG instead of killing the runner): each file is reported, the old one kept.
TEST_F(HeadlessRunner, FilesOnAFullDiskKeepTheirOldContent) {
    for (const char* item : {"png", "text", "colors"}) {
        SCOPED_TRACE(item);
        std::ofstream(dir / "figure") << "old figure";
        const std::string args = std::string("'{") + item + ":figure}{text:after.txt}'";
        const std::string command = "cd '" + dir.string() +
                                    "' && (trap '' XFSZ; ulimit -f 1; exec '" KV_HEADLESS_EXE "' " +
                                    args + ") >stdout.txt 2>stderr.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), HeadlessOutputExitCode);
        EXPECT_EQ(ReadAll(dir / "figure"), "old figure");
        const std::string errors = ReadAll(dir / "stderr.txt");
        EXPECT_NE(errors.find("kelvanor-headless: cannot write figure: File too large"),
                  std::string::npos)
            << errors;
        // The run went on to the next file, which fails as well, and nothing else is left.
        EXPECT_NE(errors.find("cannot write after.txt"), std::string::npos) << errors;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"figure", "stderr.txt", "stdout.txt"}));
    }
}

TEST_F(HeadlessRunner, TheRunGoesOnAfterAFailedFile) {
    EXPECT_EQ(Run("'{png:/nonexistent/a.png}0{text:t.txt}'"), HeadlessOutputExitCode);
    const std::string text = ReadAll(dir / "t.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
    // The time limit is the stronger reason to stop: 3, not 4.
    EXPECT_EQ(Run("--max-seconds 1 '{png:/nonexistent/a.png}{wait:5000}'"),
              HeadlessTimeoutExitCode);
}

// The text log is a stream: a device that takes no more (/dev/full) is reported with 4; a FIFO
// is refused at once with 2 instead of blocking in open; a missing folder is refused with 2.
TEST_F(HeadlessRunner, TextLogFailures) {
    // '1' '1' opens the DC machine's screen, whose labels are drawn texts.
    EXPECT_EQ(Run("--log-text /dev/full '11{wait:100}'"), HeadlessOutputExitCode);
    EXPECT_NE(ReadAll(dir / "stderr.txt")
                  .find("kelvanor-headless: cannot write /dev/full: No space left on device"),
              std::string::npos)
        << ReadAll(dir / "stderr.txt");

    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(Run("--log-text fifo '11'"), 2);
    EXPECT_NE(ReadAll(dir / "stderr.txt").find("cannot write fifo: a FIFO, not a file"),
              std::string::npos)
        << ReadAll(dir / "stderr.txt");

    EXPECT_EQ(Run("--log-text /nonexistent/log.txt x"), 2);
    EXPECT_NE(ReadAll(dir / "stderr.txt").find("cannot write /nonexistent/log.txt"),
              std::string::npos);

    EXPECT_EQ(Run("--log-text log.txt '11{wait:100}'"), 0);
    EXPECT_NE(ReadAll(dir / "log.txt").find('\t'), std::string::npos);
}

// A log file on a full disk (a file-size limit) is reported once, with 4.
TEST_F(HeadlessRunner, TextLogOnAFullDiskEndsWithFour) {
    const std::string command = "cd '" + dir.string() +
                                "' && (trap '' XFSZ; ulimit -f 1; exec '" KV_HEADLESS_EXE
                                "' --log-text log.txt '11{wait:100}3{wait:100}') "
                                ">stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), HeadlessOutputExitCode);
    const std::string errors = ReadAll(dir / "stderr.txt");
    const std::string message = "kelvanor-headless: cannot write log.txt: File too large\n";
    EXPECT_NE(errors.find(message), std::string::npos) << errors;
    EXPECT_EQ(errors.find(message), errors.rfind(message)) << errors;
}

// Numbers beyond the limits are named with the largest value allowed; the limit itself passes.
TEST_F(HeadlessRunner, MessagesNameTheLargestValueAllowed) {
    const struct {
        std::string args;
        int code;
        const char* message;
    } cases[] = {
        {"'{wait:9999999999999}'", 2,
         "{wait:MS} allows at most 1099511627776 milliseconds, not {wait:9999999999999}"},
        {"'{wait:1099511627777}'", 2, "{wait:MS} allows at most 1099511627776 milliseconds"},
        {"'{wait:x}'", 2, "{wait:MS} needs a whole number of milliseconds, not {wait:x}"},
        {"--max-seconds 99999999999 x", 2,
         "kelvanor-headless: --max-seconds allows at most 1073741824 seconds\n"},
        {"--max-seconds 1073741825 x", 2, "--max-seconds allows at most 1073741824 seconds"},
        {"--max-seconds 0 x", 2, "--max-seconds needs a whole number of seconds above 0"},
        {"--max-seconds -5 x", 2, "--max-seconds needs a whole number of seconds above 0"},
        {"--max-seconds 1073741824 x", 0, ""},
        // The keys' own wait runs past the limit: said so, not that the program hung.
        {"--max-seconds 2 'x{wait:5000}y'", HeadlessTimeoutExitCode,
         "kelvanor-headless: stopped after 2 seconds of program time ({wait:5000} in KEYS runs "
         "past --max-seconds 2)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(Run(c.args), c.code);
        const std::string errors = ReadAll(dir / "stderr.txt");
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        if (c.code == HeadlessTimeoutExitCode) {
            EXPECT_EQ(errors.find("did not come back"), std::string::npos) << errors;
        }
    }
}

// --log-text and a file the keys save naming one file would lose the log: refused before the
// run with 2, the file named and left as it was. A device takes both.
TEST_F(HeadlessRunner, TheTextLogAndASavedFileCannotBeOneFile) {
    ASSERT_EQ(::symlink("log.txt", (dir / "link").c_str()), 0);
    const struct {
        std::string args;
        int code;
        const char* message;
    } cases[] = {
        {"--log-text log.txt '11{text:log.txt}'", 2,
         "kelvanor-headless: --log-text log.txt and {text:log.txt} name the same file\n"},
        {"--log-text ./log.txt '{png:log.txt}'", 2,
         "kelvanor-headless: --log-text ./log.txt and {png:log.txt} name the same file\n"},
        {"--log-text log.txt '{colors:link}'", 2,
         "kelvanor-headless: --log-text log.txt and {colors:link} name the same file\n"},
        {"--log-text a-werte.csv '311{csv:a}'", 2,
         "kelvanor-headless: --log-text a-werte.csv and {csv:a} name the same file\n"},
        {"--log-text " + dir.string() + "/a-kurve.csv '311{csv:./a}'", 2,
         "and {csv:./a} name the same file\n"},
        {"--log-text /dev/null '1{text:/dev/null}'", 0, ""},
        {"--log-text log.txt '311{csv:log}{text:log.csv}'", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::ofstream(dir / "log.txt") << "old log";
        EXPECT_EQ(Run(c.args), c.code);
        EXPECT_NE(ReadAll(dir / "stderr.txt").find(c.message), std::string::npos)
            << ReadAll(dir / "stderr.txt");
        if (c.code == 2) {
            EXPECT_EQ(ReadAll(dir / "log.txt"), "old log");
            EXPECT_FALSE(std::filesystem::exists(dir / "a-werte.csv"));
        }
    }
}

// The usage's first line stays as it was; the long help names every item a key script takes,
// and each of them is one.
TEST_F(HeadlessRunner, HelpNamesEveryKeyScriptItem) {
    EXPECT_EQ(Run("--help"), 0);
    const std::string help = ReadAll(dir / "stdout.txt");
    EXPECT_EQ(help.substr(0, help.find('\n')),
              "usage: kelvanor-headless [--no-graphics] [--log-text FILE] [--max-seconds N]");
    const char* items[] = {"[...]",      "{enter}",     "{esc}",         "{space}",   "{lb}",
                           "{rb}",       "{lc}",        "{rc}",          "{key:N}",   "{wait:MS}",
                           "{png:FILE}", "{text:FILE}", "{colors:FILE}", "{csv:STEM}"};
    for (const std::string item : items) {
        SCOPED_TRACE(item);
        EXPECT_NE(help.find(item), std::string::npos) << help;
        std::string script = item;
        for (const auto& [name, value] :
             {std::pair{"N", "65"}, {"MS", "1"}, {"FILE", "f"}, {"STEM", "s"}, {"...", "ab"}}) {
            if (const auto at = script.find(name); at != std::string::npos) {
                script.replace(at, std::string_view(name).size(), value);
            }
        }
        std::string error;
        InstallHeadlessBackend();
        EXPECT_TRUE(AppendKeyScript(script, &error)) << error;
    }
}

TEST_F(HeadlessRunner, CommandLineErrors) {
    EXPECT_EQ(Run("'[abc'"), 2);
    EXPECT_NE(ReadAll(dir / "stderr.txt").find("malformed KEYS"), std::string::npos);
    EXPECT_EQ(Run(""), 2);
    EXPECT_EQ(Run("--max-seconds 0 x"), 2);
    EXPECT_EQ(Run("--bogus x"), 2);
}

} // namespace
