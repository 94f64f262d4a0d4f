// kelvanor-headless under a file-size limit (ulimit -f): a file that would pass the limit is
// reported like any other that cannot be written (the message, exit code 4), leaves nothing
// behind and no file replaced, and the run goes on; the process is never ended by SIGXFSZ.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;

struct LimitedRun {
    int status = -1; // the exit code, or 128 + the signal that ended the run
    std::string err;
};

// Runs the runner in folder with the file-size limit in bytes, as a shell's ulimit -f sets it
// (SIGXFSZ at its default, ending the process, unless the program ignores it). stderr goes into
// a pipe, which the limit does not touch.
LimitedRun RunLimited(const fs::path& folder, std::vector<std::string> args, rlim_t limit) {
    int pipeFds[2] = {-1, -1};
    if (::pipe(pipeFds) != 0) {
        return {};
    }
    args.insert(args.begin(), KV_HEADLESS_EXE);
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDERR_FILENO);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::signal(SIGXFSZ, SIG_DFL);
        if (::chdir(folder.c_str()) == 0) {
            ::execv(argv[0], argv.data());
        }
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    LimitedRun run;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        run.err.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return run;
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class FileSizeLimitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("kv_file_size_limit_" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

// The induction machine's picture takes about 8 KB as PNG, a console text 2 KB, its data tables
// less than 600 bytes each, the texts of six phasor screens more than 4 KB in the log; a limit
// of 4 KB stops the picture and the log only.
TEST_F(FileSizeLimitTest, AFileBeyondTheLimitIsReportedAndTheRunGoesOn) {
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string message;
        std::set<std::string> left; // the names in the folder afterwards
    } cases[] = {
        {"a new picture",
         {"311{png:a.png}{text:t.txt}{csv:t}"},
         "kelvanor-headless: cannot write a.png: File too large\n",
         {"t.txt", "t-daten.csv", "t-kurve.csv", "t-ortskurve.csv", "t-punkt.csv", "t-werte.csv"}},
        {"a picture replacing a file",
         {"311{png:old.png}0{text:t.txt}"},
         "kelvanor-headless: cannot write old.png: File too large\n",
         {"old.png", "t.txt"}},
        {"the text log",
         {"--log-text", "log.txt",
          "311{wait:100} 312{wait:100} 321{wait:100} 411{wait:100} 412{wait:100} 421{wait:100} "
          "0{text:t.txt}"},
         "kelvanor-headless: cannot write log.txt: File too large\n",
         {"log.txt", "t.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / "old.png") << "old picture";
        std::set<std::string> left = c.left;
        left.insert("old.png");
        const LimitedRun run = RunLimited(folder, c.args, 4096);
        EXPECT_EQ(run.status, 4) << run.err;
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(Names(folder), left);
        EXPECT_EQ(ReadWholeFile(folder / "old.png"), "old picture");
        EXPECT_GT(fs::file_size(folder / "t.txt"), 1000u) << "the run stopped at the failure";
    }
}

} // namespace
