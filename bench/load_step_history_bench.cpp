// Memory and save time of the load-step screen's history. The runner is started as its own
// process for every count of runs, so that its peak resident memory (the kernel's ru_maxrss of
// the child) belongs to that count alone: N runs of the smaller load step, with or without a
// save of the tables at the end. The save of a full history (100 runs) is timed in-process.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/data_tables.h"
#include "shell/menu.h"

namespace {

std::filesystem::path Folder() {
    return std::filesystem::temp_directory_path() /
           ("kv-history-bench-" + std::to_string(::getpid()));
}

// Peak resident memory in MiB of the runner after the script, or a negative number when it
// could not be run.
double RunnerPeakMiB(const std::string& script) {
    std::vector<std::string> args = {KV_HEADLESS_EXE, "--max-seconds", "1000000000", script};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (child < 0) {
        return -1.0;
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1.0;
    }
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
}

// args: number of runs, 1 to save the tables after the last run.
void BM_PeakResidentMemory(benchmark::State& state) {
    const auto runs = static_cast<std::size_t>(state.range(0));
    const bool save = state.range(1) != 0;
    const auto folder = Folder();
    std::filesystem::create_directories(folder);
    std::string script = "4131" + std::string(runs, '+');
    if (save) {
        script += "{csv:" + (folder / "history").string() + "}";
    }
    double peak = 0.0;
    for (auto _ : state) {
        peak = RunnerPeakMiB(script);
        if (peak < 0.0) {
            state.SkipWithError("the runner failed");
            break;
        }
    }
    state.counters["runs"] = static_cast<double>(runs);
    state.counters["peak_rss_MiB"] = peak;
    if (save) {
        std::error_code error;
        state.counters["file_MiB"] =
            static_cast<double>(std::filesystem::file_size(folder / "history-verlauf.csv", error)) /
            (1024.0 * 1024.0);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PeakResidentMemory)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->ArgNames({"runs", "save"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The save of a full history: 100 runs, every table written through its temporary file.
void BM_SaveHundredRuns(benchmark::State& state) {
    HeadlessOptions options;
    options.maxSeconds = 100000;
    InstallHeadlessBackend(options);
    std::string error;
    AppendKeyScript("4131" + std::string(100, '+'), &error);
    RunProgram(MainLoop);
    const auto folder = Folder();
    std::filesystem::create_directories(folder);
    const std::string stem = (folder / "save").string();
    for (auto _ : state) {
        if (!WriteDataTables(stem, nullptr, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    std::error_code sizeError;
    state.counters["file_MiB"] =
        static_cast<double>(std::filesystem::file_size(stem + "-verlauf.csv", sizeError)) /
        (1024.0 * 1024.0);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveHundredRuns)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
