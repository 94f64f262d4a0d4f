// The headless backend: a virtual clock, keys from a script and screen files written when the
// program finds no key waiting. Also the run of kelvanor-headless (its command line is the
// shell's).
#include "platform/backend_headless.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/data_tables.h"
#include "platform/error_text.h"
#include "platform/file_output.h"
#include "platform/graph.h"
#include "platform/key_script.h"
#include "platform/language.h"
#include "platform/png_writer.h"
#include "platform/script_player.h"
#include "platform/sheet.h"
#include "platform/text.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace {

// A poll that finds no key costs this much program time, so that even a loop that does
// nothing but poll reaches the time limit.
constexpr std::int64_t PollCostMicroseconds = 100;

struct HeadlessState {
    HeadlessOptions options;
    std::int64_t clock = 0;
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
    ReportOutputFailure(EscapedText(headless.options.logTextFile) + ": " +
                        std::strerror(errorNumber));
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
        *error = EscapedText(path) + ": " +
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
        *error = EscapedText(path) + ": " + std::strerror(failure);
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
        ReportOutputFailure(EscapedText(item.file) + ": " + error);
    } else if (!WriteScreenFile(item.file, bytes, &error)) {
        ReportOutputFailure(error);
    }
}

void CheckTimeLimit() {
    if (headless.clock <= headless.options.maxSeconds * 1'000'000) {
        return;
    }
    const auto seconds = static_cast<long long>(headless.options.maxSeconds);
    if (const ScriptItem* wait = RunningScriptWait(); wait != nullptr) {
        // The program kept coming back; the keys' own wait outlasts the limit.
        std::fprintf(stderr,
                     "kelvanor-headless: stopped after %lld seconds of program time "
                     "({wait:%lld} in KEYS runs past --max-seconds %lld)\n",
                     seconds, static_cast<long long>(wait->waitMs), seconds);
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

// The program asks for a key and none is waiting: the script goes on by the player's rule. A
// poll that finds no key costs program time first.
void HeadlessPollKeys(bool block) {
    FlushTextLog();
    if (!block) {
        HeadlessSleepUntil(headless.clock + PollCostMicroseconds);
    }
    PlayScript(block);
}

// The script is used up and the program idle: the run ends.
void HeadlessScriptUsedUp(bool) {
    ExitProgram(0);
}

// The code a run ends with: the program's own, but 4 instead of 0 when an output file could not
// be written.
int RunExitCode(int code) {
    return code == 0 && headless.outputFailed ? HeadlessOutputExitCode : code;
}

// Built without exceptions (the WebAssembly runner), the program cannot unwind to RunProgram and
// ends here, after the backend's shutdown, with the code RunHeadlessScript would return.
[[noreturn]] void HeadlessEndProgram(int code) {
    std::exit(RunExitCode(code));
}

void HeadlessShutdown() {
    FlushTextLog();
    if (headless.textLog >= 0) {
        const int fd = headless.textLog;
        headless.textLog = -1;
        if (::close(fd) != 0) {
            ReportOutputFailure(EscapedText(headless.options.logTextFile) + ": " +
                                std::strerror(errno));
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
            EscapedText(path) + ": " +
            (openError == ENXIO ? std::string("a FIFO, not a file") : std::strerror(openError));
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISCHR(info.st_mode))) {
        ::close(fd);
        *error = EscapedText(path) + ": a FIFO, not a file";
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

// The name of a file item as the script writes it ({png:FILE}: "png").
const char* ItemName(ItemKind kind) {
    switch (kind) {
    case ItemKind::Png:
        return "png";
    case ItemKind::Text:
        return "text";
    case ItemKind::Colors:
        return "colors";
    case ItemKind::Csv:
        return "csv";
    default:
        return "";
    }
}

// The folder and the name of a path: "a/b.txt" gives "a" and "b.txt", "b.txt" gives ".".
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

// Whether two paths name one existing file (links and other spellings included).
bool SameExistingFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Whether the file item writes the file at path: the same file, or (one that does not exist
// yet) the same name in the same folder; for {csv:STEM} a file STEM-TABLE.csv. A character
// device (/dev/null) takes both streams and is no clash.
bool WritesFileOf(const ScriptItem& item, const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode)) {
        return false;
    }
    const auto [folder, name] = SplitPath(path);
    const auto [itemFolder, itemName] = SplitPath(item.file);
    switch (item.kind) {
    case ItemKind::Png:
    case ItemKind::Text:
    case ItemKind::Colors:
        return SameExistingFile(item.file, path) ||
               (name == itemName && !name.empty() && SameExistingFile(folder, itemFolder));
    case ItemKind::Csv:
        return name.size() > itemName.size() + 5 && name.starts_with(itemName + "-") &&
               name.ends_with(".csv") && SameExistingFile(folder, itemFolder);
    default:
        return false;
    }
}

#if defined(__EMSCRIPTEN__)
// The Node.js runner's file calls keep the host's rules where Emscripten's layer over Node's
// file system bends them: a name longer than 255 bytes is refused (ENAMETOOLONG) instead of
// cut short (which would write a file of another name); an open without waiting (nonBlockFlag,
// O_NONBLOCK, which Emscripten drops) first opens the host's file so, so that a FIFO nobody
// reads fails at once (ENXIO) instead of blocking the run; and what is not a regular file (a pipe,
// a device) is written where it stands, not at an offset, which a pipe refuses.
EM_JS(void, KeepHostFileRules, (int nonBlockFlag), {
    if (FS.keepsHostRules) {
        return;
    }
    FS.keepsHostRules = true;
    var open = FS.open;
    FS.open = function(path, flags, mode) {
        if (typeof path == "string" &&
            path.split("/").some(function(name) { return Buffer.byteLength(name) > 255; })) {
            throw new FS.ErrnoError(ERRNO_CODES.ENAMETOOLONG);
        }
        // The host's open without waiting stays open until the real one is: a FIFO's reader
        // sees a writer all along.
        var probe = -1;
        if (typeof flags == "number" && (flags & nonBlockFlag)) {
            try {
                probe =
                    fs.openSync(path, NODEFS.flagsForNode(flags) | fs.constants.O_NONBLOCK, mode);
            } catch (e) {
                if (e.code && e.code in ERRNO_CODES) {
                    throw new FS.ErrnoError(ERRNO_CODES[e.code]);
                }
                throw e;
            }
        }
        // A FIFO opened for reading without waiting: a writer held open for the moment lets
        // the real open (which waits for one) return at once, as the host's would.
        var writer = -1;
        if (probe >= 0 && (flags & 3) == 0 && fs.fstatSync(probe).isFIFO()) {
            writer = fs.openSync(path, fs.constants.O_WRONLY | fs.constants.O_NONBLOCK);
        }
        var stream;
        try {
            stream = open.apply(this, arguments);
        } finally {
            if (writer >= 0) {
                fs.closeSync(writer);
            }
            if (probe >= 0) {
                fs.closeSync(probe);
            }
        }
        if (typeof stream.nfd == "number" && !fs.fstatSync(stream.nfd).isFile()) {
            stream.seekable = false;
        }
        return stream;
    };
});

// The environment the Node.js process was started with, as "NAME=value" entries each ended by
// a 0 byte: its size in bytes, and copying it (Emscripten starts the program with an
// environment of its own).
EM_JS(int, HostEnvironmentSize, (), {
    var text = "";
    for (var name in process.env) {
        text += name + "=" + process.env[name] + String.fromCharCode(0);
    }
    return lengthBytesUTF8(text) + 1;
});
EM_JS(void, HostEnvironmentCopy, (char* buffer, int size), {
    var text = "";
    for (var name in process.env) {
        text += name + "=" + process.env[name] + String.fromCharCode(0);
    }
    stringToUTF8(text, buffer, size);
});

// The file-creation mask of the Node.js process. Emscripten starts the program with a mask of
// its own, 0777, under which every new output file would get the mode 0000.
EM_JS(int, HostFileCreationMask, (), { return process.umask(); });

// Gives the program the environment the runner was started with (KELVANOR_LANG among it) and
// its file-creation mask, as a native program has them.
void TakeHostEnvironment() {
    ::umask(static_cast<mode_t>(HostFileCreationMask() & 0777));
    const int size = HostEnvironmentSize();
    std::string entries(static_cast<std::size_t>(size), '\0');
    HostEnvironmentCopy(entries.data(), size);
    std::string_view rest(entries.data(), static_cast<std::size_t>(size - 1));
    while (!rest.empty()) {
        const std::string entry(rest.substr(0, rest.find('\0')));
        rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
        const std::size_t equals = entry.find('=');
        if (equals != std::string::npos && equals > 0) {
            ::setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
        }
    }
}
#endif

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
    backend.endProgram = HeadlessEndProgram;
    InstallBackend(backend);
    ScriptPlayerHooks hooks;
    hooks.now = HeadlessNow;
    hooks.sleepUntil = HeadlessSleepUntil;
    hooks.saveFile = Snapshot;
    hooks.usedUp = HeadlessScriptUsedUp;
    hooks.showSheet = [] { ShowSheet(); };
    hooks.closeSheet = CloseSheet;
    StartScriptPlayer(hooks);
    SetSheetDrawer(nullptr);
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
    AppendScriptItems(items);
    return true;
}

void StartHeadlessProcess() {
#if defined(__EMSCRIPTEN__)
    KeepHostFileRules(O_NONBLOCK);
    TakeHostEnvironment();
#endif
    KeepRunningPastFileSizeLimit();
}

int RunHeadlessScript(const HeadlessRun& run, void (*body)()) {
    std::vector<ScriptItem> items;
    std::string error;
    if (!ParseKeyScript(run.keys, &items, &error)) {
        std::fprintf(stderr, "kelvanor-headless: malformed KEYS: %s\n", error.c_str());
        return 2;
    }
    if (run.prepare) {
        SetLanguage(run.language); // the preparation's messages are in the user's language
        if (!run.prepare(&error)) {
            std::fprintf(stderr, "kelvanor-headless: %s\n", error.c_str());
            return 2;
        }
    }
    const HeadlessOptions& options = run.options;
    if (!options.logTextFile.empty()) {
        for (const ScriptItem& item : items) {
            if (WritesFileOf(item, options.logTextFile)) {
                std::fprintf(stderr,
                             "kelvanor-headless: --log-text %s and {%s:%s} name the same file\n",
                             EscapedText(options.logTextFile).c_str(), ItemName(item.kind),
                             EscapedText(item.file).c_str());
                return 2;
            }
        }
    }
    InstallHeadlessBackend(options);
    SetLanguage(run.language);
    if (headless.outputFailed) {
        return 2; // the --log-text file cannot be opened: nothing is run
    }
    AppendScriptItems(items);
    return RunExitCode(RunProgram(body));
}
