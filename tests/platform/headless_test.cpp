// The headless backend: how a key script is typed, the virtual clock, screen files, the time
// limit and the kelvanor-headless command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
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

TEST_F(HeadlessRunner, CommandLineErrors) {
    EXPECT_EQ(Run("'[abc'"), 2);
    EXPECT_NE(ReadAll(dir / "stderr.txt").find("malformed KEYS"), std::string::npos);
    EXPECT_EQ(Run(""), 2);
    EXPECT_EQ(Run("--max-seconds 0 x"), 2);
    EXPECT_EQ(Run("--bogus x"), 2);
}

} // namespace
