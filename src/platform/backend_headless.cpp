// The headless backend: a virtual clock, keys from a script and screen files written when the
// program finds no key waiting. Also the kelvanor-headless command line.
#include "platform/backend_headless.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/data_tables.h"
#include "platform/file_output.h"
#include "platform/graph.h"
#include "platform/key_script.h"
#include "platform/language.h"
#include "platform/png_writer.h"
#include "platform/text.h"

namespace {

// A poll that finds no key costs this much program time, so that even a loop that does
// nothing but poll reaches the time limit.
constexpr std::int64_t PollCostMicroseconds = 100;

struct HeadlessState {
    HeadlessOptions options;
    std::deque<ScriptItem> script;
    std::int64_t clock = 0;
    bool sawEmpty = false;    // the program found no key waiting since the last delivery
    bool waitStarted = false; // the wait at the head of the script is running
    std::int64_t waitDue = 0;
    int textLog = -1;          // the --log-text file, open while it takes output
    bool textLogging = false;  // drawn texts are collected for the log
    bool outputFailed = false; // an output file could not be written

    void reset() {
        if (textLog >= 0) {
            ::close(textLog);
        }
        // A fresh value swapped in: GCC 12 at -O3 takes the strings of an assigned temporary
        // for uninitialised.
        HeadlessState fresh;
        std::swap(*this, fresh);
    }
} headless;

// Reports an output file that could not be written; the run goes on and ends with
// HeadlessOutputExitCode instead of 0. detail is "FILE: reason".
void ReportOutputFailure(const std::string& detail) {
    std::fprintf(stderr, "kelvanor-headless: cannot write %s\n", detail.c_str());
    headless.outputFailed = true;
}

void ReportTextLogFailure(int errorNumber) {
    ReportOutputFailure(headless.options.logTextFile + ": " + std::strerror(errorNumber));
    ::close(headless.textLog);
    headless.textLog = -1;
}

// Appends the texts drawn since the last flush to the log, checking every write: a log that
// cannot take them (a full disk) is reported once and written no further.
void FlushTextLog() {
    if (!headless.textLogging) {
        return;
    }
    std::string lines;
    for (const DrawnText& text : DrawnTexts()) {
        lines += std::to_string(text.x) + '\t' + std::to_string(text.y) + '\t' +
                 std::to_string(text.color) + '\t' + text.text + '\n';
    }
    ClearDrawnTexts();
    std::string_view rest = lines;
    while (headless.textLog >= 0 && !rest.empty()) {
        const ssize_t written = ::write(headless.textLog, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            ReportTextLogFailure(written < 0 ? errno : ENOSPC);
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

// The file's bytes of a screen file item: the picture as PNG, the console's text or colours.
bool SnapshotBytes(const ScriptItem& item, std::string* bytes, std::string* error) {
    switch (item.kind) {
    case ItemKind::Png: {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
        const int height = RenderShownScreen(pixels.data());
        const PngStyle style{headless.options.pngScale, headless.options.paperPng};
        return EncodePalettedPng(pixels.data(), ScreenWidth, height, style, bytes, error);
    }
    case ItemKind::Text:
        *bytes = ConsoleText();
        return true;
    case ItemKind::Colors:
        *bytes = ConsoleColors();
        return true;
    default:
        *error = "not a screen file";
        return false;
    }
}

// Writes bytes to a path that names a device or a pipe (/dev/null, /dev/stdout into a pipe):
// opened without creating, truncating or ever removing it, and without waiting for a reader.
bool WriteToStream(const std::string& path, bool fifo, std::string_view bytes, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int openError = errno;
        *error = path + ": " +
                 (openError == ENXIO && fifo ? std::string("a FIFO that nobody reads")
                                             : std::string(std::strerror(openError)));
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    int failure = 0;
    while (!bytes.empty() && failure == 0) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            failure = written < 0 ? errno : ENOSPC;
        } else {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }
    if (::close(fd) != 0 && failure == 0) {
        failure = errno;
    }
    if (failure != 0) {
        *error = path + ": " + std::strerror(failure);
        return false;
    }
    return true;
}

// Writes a screen file: a new or regular file whole, through a temporary file and rename (a
// failed write leaves what stood at the path); a device or a pipe as a stream; a folder not.
bool WriteScreenFile(const std::string& path, std::string_view bytes, std::string* error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        return WriteToStream(path, S_ISFIFO(info.st_mode), bytes, error);
    }
    return WriteFileAtomically(path, bytes, error);
}

// Writes a screen file or reports that it could not be written.
void Snapshot(const ScriptItem& item) {
    std::string bytes;
    std::string error;
    if (item.kind == ItemKind::Csv) {
        // The current screen's data tables, one file STEM-NAME.csv each.
        if (!WriteDataTables(item.file, nullptr, &error)) {
            ReportOutputFailure(error);
        }
        return;
    }
    if (!SnapshotBytes(item, &bytes, &error)) {
        ReportOutputFailure(item.file + ": " + error);
    } else if (!WriteScreenFile(item.file, bytes, &error)) {
        ReportOutputFailure(error);
    }
}

void CheckTimeLimit() {
    if (headless.clock <= headless.options.maxSeconds * 1'000'000) {
        return;
    }
    const auto seconds = static_cast<long long>(headless.options.maxSeconds);
    if (headless.waitStarted && !headless.script.empty()) {
        // The program kept coming back; the keys' own wait outlasts the limit.
        std::fprintf(stderr,
                     "kelvanor-headless: stopped after %lld seconds of program time "
                     "({wait:%lld} in KEYS runs past --max-seconds %lld)\n",
                     seconds, static_cast<long long>(headless.script.front().waitMs), seconds);
    } else {
        std::fprintf(stderr,
                     "kelvanor-headless: stopped after %lld seconds of program time "
                     "(the program did not come back to wait for a key)\n",
                     seconds);
    }
    ExitProgram(HeadlessTimeoutExitCode);
}

void HeadlessPresent(ShownScreen) {}

void HeadlessSleepUntil(std::int64_t deadline) {
    if (deadline > headless.clock) {
        headless.clock = deadline;
    }
    CheckTimeLimit();
}

std::int64_t HeadlessNow() {
    return headless.clock;
}

// The program asks for a key and none is waiting. A program is taken to be idle when it blocks
// for a key, or when it polls a second time without having found a key in between (the first
// empty poll may just end a burst of keys, with the redraw still to come). Only then are the
// screen files at the head of the script written, the next keys typed, or the run ended.
void HeadlessPollKeys(bool block) {
    FlushTextLog();
    if (!block) {
        HeadlessSleepUntil(headless.clock + PollCostMicroseconds);
        if (!headless.sawEmpty) {
            headless.sawEmpty = true;
            return;
        }
    }
    headless.sawEmpty = true;
    while (WaitingKeyCount() == 0) {
        if (headless.script.empty()) {
            ExitProgram(0);
        }
        ScriptItem& head = headless.script.front();
        switch (head.kind) {
        case ItemKind::Png:
        case ItemKind::Text:
        case ItemKind::Colors:
        case ItemKind::Csv:
            Snapshot(head);
            headless.script.pop_front();
            break;
        case ItemKind::Wait:
            if (!headless.waitStarted) {
                headless.waitStarted = true;
                headless.waitDue = headless.clock + head.waitMs * 1000;
            }
            if (headless.clock < headless.waitDue) {
                if (!block) {
                    return;
                }
                HeadlessSleepUntil(headless.waitDue);
            }
            headless.waitStarted = false;
            headless.script.pop_front();
            break;
        case ItemKind::Keys:
            for (const char key : head.keys) {
                PushKey(key);
            }
            headless.script.pop_front();
            headless.sawEmpty = false;
            return;
        }
    }
}

void HeadlessShutdown() {
    FlushTextLog();
    if (headless.textLog >= 0) {
        const int fd = headless.textLog;
        headless.textLog = -1;
        if (::close(fd) != 0) {
            ReportOutputFailure(headless.options.logTextFile + ": " + std::strerror(errno));
        }
    }
}

// Opens the --log-text file for writing at once, without waiting: a FIFO (which would block the
// open until someone reads it, or the run when nobody does) and a folder are refused. Returns the
// descriptor, or -1 and *error.
int OpenTextLog(const std::string& path, std::string* error) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        // ENXIO: a FIFO that nobody reads.
        const int openError = errno;
        *error =
            path + ": " +
            (openError == ENXIO ? std::string("a FIFO, not a file") : std::strerror(openError));
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISCHR(info.st_mode))) {
        ::close(fd);
        *error = path + ": a FIFO, not a file";
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

constexpr char ShortUsage[] =
    "usage: kelvanor-headless [--no-graphics] [--log-text FILE] [--max-seconds N]\n"
    "                         [--scale N] [--paper] [--lang de|en] KEYS\n"
    "       kelvanor-headless --help | --version\n";

constexpr char LongUsage[] =
    "\n"
    "Runs the teaching program Kelvanor without a display, typing KEYS into it, for tests\n"
    "and scripted figures. Program time is virtual: waits pass at once.\n"
    "\n"
    "  --lang de|en     the language of every text, German (default) or English; without\n"
    "                   the option the environment variable KELVANOR_LANG, if set\n"
    "  --no-graphics    no graphics screen, as on a machine without one\n"
    "  --log-text FILE  write every text drawn on the graphics screen to FILE as\n"
    "                   x TAB y TAB colour TAB text\n"
    "  --max-seconds N  stop after N seconds of program time (default 600)\n"
    "  --scale N        {png:} pictures N times the size (1 to 8), every pixel an N x N block\n"
    "  --paper          {png:} pictures for print: white background, what is white drawn\n"
    "                   black, every colour darkened to read on white\n"
    "\n"
    "KEYS: every character is one key, typed once the program has taken the last one and\n"
    "found no further key waiting; [...] types the keys inside as one burst; {enter} {esc}\n"
    "{space}, {lb} {rb} {lc} {rc} for [ ] { }, {key:N} the key of code N (0 to 255);\n"
    "{wait:MS} lets MS milliseconds of program time pass; {png:FILE}, {text:FILE} and\n"
    "{colors:FILE} save the screen, the console's characters or its colours.\n"
    "Example: kelvanor-headless '11+{wait:500}{png:dc.png}'\n"
    "\n"
    "Exit codes: 0 when the keys are used up; the program's own code when it ends first;\n"
    "2 for a malformed command line or KEYS; 3 when the time limit is reached; 4 when an\n"
    "output file could not be written (instead of 0).\n";

// The longest program-time limit --max-seconds allows.
constexpr std::int64_t MaxSeconds = std::int64_t{1} << 30;

// --max-seconds N: a whole number of seconds from 1 to MaxSeconds; else false and *error.
bool ParseSeconds(const char* text, std::int64_t* value, std::string* error) {
    if (ParseScriptNumber(text, MaxSeconds, value) && *value > 0) {
        return true;
    }
    if (IsDecimalDigits(text) &&
        std::string_view(text).find_first_not_of('0') != std::string_view::npos) {
        *error = "--max-seconds allows at most " + std::to_string(MaxSeconds) + " seconds";
    } else {
        *error = "--max-seconds needs a whole number of seconds above 0";
    }
    return false;
}

} // namespace

void InstallHeadlessBackend(const HeadlessOptions& options) {
    headless.reset();
    headless.options = options;
    ResetLanguage();
    if (!options.logTextFile.empty()) {
        std::string error;
        headless.textLog = OpenTextLog(options.logTextFile, &error);
        headless.textLogging = true;
        if (headless.textLog < 0) {
            ReportOutputFailure(error);
        }
    }
    Backend backend;
    backend.name = "headless";
    backend.graphicsAvailable = !options.noGraphics;
    backend.refreshHz = 60;
    backend.present = HeadlessPresent;
    backend.pollKeys = HeadlessPollKeys;
    backend.sleepUntil = HeadlessSleepUntil;
    backend.nowMicroseconds = HeadlessNow;
    backend.shutdown = HeadlessShutdown;
    InstallBackend(backend);
    ResetConsole();
    ResetGraphics();
    SetTextLogging(headless.textLogging);
}

bool HeadlessOutputFailed() {
    return headless.outputFailed;
}

bool AppendKeyScript(std::string_view script, std::string* error) {
    std::vector<ScriptItem> items;
    std::string message;
    if (!ParseKeyScript(script, &items, &message)) {
        if (error != nullptr) {
            *error = message;
        }
        return false;
    }
    headless.script.insert(headless.script.end(), items.begin(), items.end());
    return true;
}

int RunHeadlessCommandLine(int argc, char** argv, void (*body)(), const char* version) {
    HeadlessOptions options;
    const char* keys = nullptr;
    const char* languageOption = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool takesValue =
            arg == "--log-text" || arg == "--max-seconds" || arg == "--scale" || arg == "--lang";
        if (takesValue && i + 1 >= argc) {
            std::fprintf(stderr, "kelvanor-headless: %s needs a value (%s) after it\n%s", argv[i],
                         arg == "--log-text" ? "FILE"
                         : arg == "--lang"   ? "de or en"
                                             : "N",
                         ShortUsage);
            return 2;
        }
        if (arg == "--help" || arg == "-h") {
            std::fputs(ShortUsage, stdout);
            std::fputs(LongUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("kelvanor-headless %s\n", version);
            return 0;
        } else if (arg == "--lang") {
            languageOption = argv[++i];
        } else if (arg == "--no-graphics") {
            options.noGraphics = true;
        } else if (arg == "--log-text") {
            options.logTextFile = argv[++i];
        } else if (arg == "--paper") {
            options.paperPng = true;
        } else if (arg == "--scale") {
            std::int64_t scale = 0;
            if (!ParseScriptNumber(argv[++i], HighestPngScale, &scale) || scale < 1) {
                std::fprintf(stderr,
                             "kelvanor-headless: --scale needs a whole number from 1 to %d\n%s",
                             HighestPngScale, ShortUsage);
                return 2;
            }
            options.pngScale = static_cast<int>(scale);
        } else if (arg == "--max-seconds") {
            std::string error;
            if (!ParseSeconds(argv[++i], &options.maxSeconds, &error)) {
                std::fprintf(stderr, "kelvanor-headless: %s\n%s", error.c_str(), ShortUsage);
                return 2;
            }
        } else if (keys == nullptr &&
                   !(arg.size() > 2 && arg.starts_with("--") && arg[2] >= 'a' && arg[2] <= 'z')) {
            keys = argv[i];
        } else {
            std::fprintf(stderr, "kelvanor-headless: unexpected argument '%s'\n%s", argv[i],
                         ShortUsage);
            return 2;
        }
    }
    Language language = Language::German;
    std::string languageError;
    if (!ChooseStartLanguage(languageOption, &language, &languageError)) {
        std::fprintf(stderr, "kelvanor-headless: %s\n%s", languageError.c_str(), ShortUsage);
        return 2;
    }
    if (keys == nullptr) {
        std::fprintf(stderr, "kelvanor-headless: no KEYS given\n%s", ShortUsage);
        return 2;
    }
    std::vector<ScriptItem> items;
    std::string error;
    if (!ParseKeyScript(keys, &items, &error)) {
        std::fprintf(stderr, "kelvanor-headless: malformed KEYS: %s\n", error.c_str());
        return 2;
    }
    InstallHeadlessBackend(options);
    SetLanguage(language);
    if (headless.outputFailed) {
        return 2; // the --log-text file cannot be opened: nothing is run
    }
    headless.script.assign(items.begin(), items.end());
    const int code = RunProgram(body);
    return code == 0 && headless.outputFailed ? HeadlessOutputExitCode : code;
}
