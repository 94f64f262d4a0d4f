// Whole-file output on POSIX file calls: the content goes into an unnamed file (O_TMPFILE) in the
// target's folder, which is linked to its name once complete (linkat through /proc/self/fd or
// AT_EMPTY_PATH) or linked to a short temporary name and renamed over a file it replaces. Where
// the folder cannot hold unnamed files, a named temporary file .kv-XXXXXX (or, for a new file,
// the file itself, created exclusively) stands in. State: the test hook and a counter for
// temporary names; it leaves no file behind but the ones it writes.
#include "platform/file_output.h"
#include "platform/file_output_detail.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "platform/error_text.h"

namespace {

constexpr std::size_t WritePiece = 64 * 1024;
constexpr int HighestNumber = 9999;
constexpr int TemporaryNameAttempts = 100;
constexpr int LockAttempts = 200; // of 10 ms each
constexpr long LockPauseNs = 10'000'000;

struct FileOutputState {
    void (*numberedFileHook)(const std::string& path) = nullptr;
    std::uint64_t temporaryCounter = 0; // makes each temporary name of a process differ
    void reset() { *this = FileOutputState{}; }
} state;

std::string Describe(const std::string& path, int errorNumber) {
    std::string text = EscapedText(path);
    text += ": ";
    text += std::strerror(errorNumber);
    return text;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string InFolder(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// A name .kv-XXXXXX in the folder that is unlikely to exist: six letters or digits from the
// process, the clock and a counter. Ten bytes, so that it fits wherever the target's name does.
std::string TemporaryPath(const std::string& folder) {
    constexpr char Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t bits = static_cast<std::uint64_t>(now.tv_nsec) ^
                         static_cast<std::uint64_t>(now.tv_sec) << 30 ^
                         static_cast<std::uint64_t>(::getpid()) << 40 ^
                         ++state.temporaryCounter * 0x9E3779B97F4A7C15ULL;
    // splitmix64's finaliser spreads every input bit over all six letters.
    bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9ULL;
    bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBULL;
    bits ^= bits >> 31;
    std::string name = ".kv-";
    for (int i = 0; i < 6; ++i) {
        name += Digits[bits % 62];
        bits /= 62;
    }
    return InFolder(folder, name);
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// An unnamed file in the folder, open for reading and writing, with mode 0666 less the umask;
// -1 with errno EOPNOTSUPP when the system or the folder's file system has none, else -1 with
// the reason the folder takes no file.
int OpenUnnamed(const std::string& folder) {
#if defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    // A kernel without O_TMPFILE sees O_DIRECTORY | O_RDWR: EISDIR.
    if (fd >= 0 || (errno != EISDIR && errno != EOPNOTSUPP && errno != EINVAL)) {
        return fd;
    }
#else
    (void)folder;
#endif
    errno = EOPNOTSUPP;
    return -1;
}

enum class Linked { Done, NameTaken, Impossible, Failed };

// Gives the unnamed file a name. The name is never followed: an existing one, a dangling link
// included, gives NameTaken. Impossible when neither /proc nor AT_EMPTY_PATH serves here (no
// /proc mounted and no privilege), with errno set.
Linked LinkUnnamed(int fd, const std::string& path) {
    char procPath[48] = {};
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, procPath, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return Linked::Done;
    }
    if (errno == EEXIST) {
        return Linked::NameTaken;
    }
#if defined(AT_EMPTY_PATH)
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) {
        return Linked::Done;
    }
    if (errno == EEXIST) {
        return Linked::NameTaken;
    }
#endif
    return Linked::Impossible;
}

// Copies the whole content of the file source (from its start) to target.
bool CopyContent(int source, int target) {
    if (::lseek(source, 0, SEEK_SET) != 0) {
        return false;
    }
    std::string buffer(WritePiece, '\0');
    for (;;) {
        const ssize_t got = ::read(source, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got == 0;
        }
        if (!WriteAllToDescriptor(target,
                                  std::string_view(buffer.data(), static_cast<std::size_t>(got)))) {
            return false;
        }
    }
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes path if it still names the file made (a file put there since by someone else stays).
void RemoveIfMade(const std::string& path, const struct stat& made) {
    struct stat now {};
    if (::lstat(path.c_str(), &now) == 0 && SameFile(now, made)) {
        ::unlink(path.c_str());
    }
}

// The named fallback of an exclusive creation: the file itself created with O_EXCL (which never
// follows a link at the name), filled, and removed again when the content is not complete.
bool CreateNamed(const std::string& path, const FileFiller& fill, std::string* error,
                 bool* nameTaken, struct stat* made) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        *nameTaken = errno == EEXIST;
        *error = Describe(path, errno);
        return false;
    }
    ::fstat(fd, made);
    const bool written = fill(fd);
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        *error = Describe(path, !written ? writeError : errno);
        RemoveIfMade(path, *made);
        return false;
    }
    return true;
}

bool CreateExclusively(const std::string& path, const FileFiller& fill, std::string* error,
                       bool* nameTaken, struct stat* made) {
    *nameTaken = false;
    const int fd = OpenUnnamed(FolderOf(path));
    if (fd < 0) {
        if (errno != EOPNOTSUPP) {
            *error = Describe(path, errno);
            return false;
        }
        return CreateNamed(path, fill, error, nameTaken, made);
    }
    if (!fill(fd)) {
        *error = Describe(path, errno);
        ::close(fd);
        return false;
    }
    ::fstat(fd, made);
    const Linked linked = LinkUnnamed(fd, path);
    if (linked == Linked::Impossible) {
        const bool copied = CreateNamed(
            path, [fd](int target) { return CopyContent(fd, target); }, error, nameTaken, made);
        ::close(fd);
        return copied;
    }
    // The content is complete in the file system's cache; close reports a failure only on
    // network file systems, where the file named is then not trusted.
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (linked == Linked::NameTaken) {
        *nameTaken = true;
        *error = Describe(path, EEXIST);
        return false;
    }
    if (!closed) {
        RemoveIfMade(path, *made);
        *error = Describe(path, closeError);
        return false;
    }
    return true;
}

// The named fallback of a replacing write: a temporary file .kv-XXXXXX beside the target,
// renamed over it once complete. A write killed before the rename leaves that file.
bool ReplaceThroughTemporaryName(const std::string& target, const std::string& requested,
                                 const FileFiller& fill, mode_t mode, std::string* error) {
    std::string pattern = InFolder(FolderOf(target), ".kv-XXXXXX");
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = Describe(requested, errno);
        return false;
    }
    const bool written = fill(fd) && ::fchmod(fd, mode) == 0;
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (!written || !closed || ::rename(pattern.c_str(), target.c_str()) != 0) {
        const int cause = !written ? writeError : !closed ? closeError : errno;
        ::unlink(pattern.c_str());
        *error = Describe(requested, cause);
        return false;
    }
    return true;
}

// Puts the complete unnamed file at target: linked straight to a new name, or linked to a
// temporary name and renamed over what stands there. Impossible as LinkUnnamed; Failed with
// *failure the reason.
Linked PlaceUnnamed(int fd, const std::string& target, bool replace, int* failure) {
    if (!replace) {
        const Linked linked = LinkUnnamed(fd, target);
        if (linked != Linked::NameTaken) {
            *failure = errno;
            return linked;
        }
        // A file appeared at the name since it was looked at: it is replaced like any other.
    }
    const std::string folder = FolderOf(target);
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        const std::string temporary = TemporaryPath(folder);
        const Linked linked = LinkUnnamed(fd, temporary);
        if (linked == Linked::NameTaken) {
            continue;
        }
        if (linked == Linked::Impossible) {
            *failure = errno;
            return linked;
        }
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            *failure = errno;
            ::unlink(temporary.c_str());
            return Linked::Failed;
        }
        return Linked::Done;
    }
    *failure = EEXIST;
    return Linked::Failed;
}

// The stem's part before the number.
constexpr std::string_view NumberedPrefix = "kelvanor-";
constexpr std::size_t NumberDigits = 4;

std::string NumberedPath(const std::string& folder, int number, const std::string& suffix) {
    const std::string file = NumberedFileStem(number) + suffix;
    return folder.empty() ? file : (std::filesystem::path(folder) / file).string();
}

// The numbers in use in the folder's names (index = number) and the highest; false and a
// message when the folder cannot be read.
bool ScanNumbers(const std::filesystem::path& folder, std::vector<bool>* used, int* highest,
                 std::string* error) {
    used->assign(HighestNumber + 1, false);
    *highest = 0;
    std::error_code scanError;
    for (std::filesystem::directory_iterator it(folder, scanError), end; !scanError && it != end;
         it.increment(scanError)) {
        const int number = NumberedFileNumber(it->path().filename().string());
        if (number > 0 && number <= HighestNumber) {
            (*used)[static_cast<std::size_t>(number)] = true;
            *highest = std::max(*highest, number);
        }
    }
    if (scanError) {
        *error = "cannot read folder " + EscapedText(folder.string()) + ": " + scanError.message();
        return false;
    }
    return true;
}

// Whether a name of the number other than own stands in the folder: the file of another save
// that took the same number at the same time.
bool OtherFileOfNumber(const std::filesystem::path& folder, int number, const std::string& own) {
    std::error_code scanError;
    for (std::filesystem::directory_iterator it(folder, scanError), end; !scanError && it != end;
         it.increment(scanError)) {
        const std::string name = it->path().filename().string();
        if (name != own && NumberedFileNumber(name) == number) {
            return true;
        }
    }
    return false;
}

// Holds an exclusive lock on a folder while it lives (numbered saves of several processes take
// their turns). No lock where the file system offers none, or when another process has held it
// for two seconds (a save takes milliseconds): the window never waits longer, and a save that
// finds a file of its number made meanwhile still gives the number up.
struct FolderLock {
    int fd = -1;
    explicit FolderLock(const std::filesystem::path& folder)
        : fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        for (int attempt = 0; fd >= 0 && attempt < LockAttempts; ++attempt) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR)) {
                break;
            }
            const timespec pause{0, LockPauseNs};
            ::nanosleep(&pause, nullptr);
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

enum class SetOutcome { Saved, NumberTaken, Failed };

SetOutcome SaveSet(const std::string& folder, const std::filesystem::path& scanFolder, int number,
                   const std::vector<NumberedFile>& files, std::vector<std::string>* written,
                   std::string* error) {
    std::vector<struct stat> made;
    const auto undo = [&] {
        for (std::size_t i = 0; i < made.size(); ++i) {
            RemoveIfMade((*written)[i], made[i]);
        }
        written->clear();
    };
    for (const NumberedFile& file : files) {
        const std::string path = NumberedPath(folder, number, file.suffix);
        if (state.numberedFileHook != nullptr) {
            state.numberedFileHook(path);
        }
        bool nameTaken = false;
        struct stat identity {};
        if (!CreateExclusively(path, file.fill, error, &nameTaken, &identity)) {
            undo();
            return nameTaken ? SetOutcome::NumberTaken : SetOutcome::Failed;
        }
        made.push_back(identity);
        written->push_back(path);
        if (made.size() == 1 &&
            OtherFileOfNumber(scanFolder, number,
                              std::filesystem::path(path).filename().string())) {
            undo();
            return SetOutcome::NumberTaken;
        }
    }
    return SetOutcome::Saved;
}

} // namespace

bool WriteFileAtomically(const std::string& requested, std::string_view bytes, std::string* error) {
    return WriteFileAtomically(
        requested, [bytes](int fd) { return WriteAllToDescriptor(fd, bytes); }, error);
}

bool WriteFileAtomically(const std::string& requested, const FileFiller& fill, std::string* error) {
    std::string target = requested;
    bool exists = false;
    mode_t mode = 0;
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            *error = EscapedText(requested);
            *error += ": not a regular file";
            return false;
        }
        exists = true;
        // Permission bits only: a program's output never becomes setuid, setgid or sticky.
        mode = info.st_mode & 0777;
        // A link stays a link: the file it points to is the one replaced.
        char resolved[PATH_MAX];
        if (::realpath(target.c_str(), resolved) != nullptr) {
            target = resolved;
        }
    } else if (errno != ENOENT) {
        *error = Describe(requested, errno);
        return false;
    }

    const int fd = OpenUnnamed(FolderOf(target));
    if (fd < 0) {
        if (errno != EOPNOTSUPP) {
            *error = Describe(requested, errno);
            return false;
        }
        return ReplaceThroughTemporaryName(target, requested, fill, exists ? mode : NewFileMode(),
                                           error);
    }
    if (!fill(fd) || (exists && ::fchmod(fd, mode) != 0)) {
        *error = Describe(requested, errno);
        ::close(fd);
        return false;
    }
    int failure = 0;
    const Linked placed = PlaceUnnamed(fd, target, exists, &failure);
    bool ok = placed == Linked::Done;
    if (placed == Linked::Impossible) {
        ok = ReplaceThroughTemporaryName(
            target, requested, [fd](int out) { return CopyContent(fd, out); },
            exists ? mode : NewFileMode(), error);
    } else if (!ok) {
        *error = Describe(requested, failure);
    }
    ::close(fd);
    return ok;
}

std::string NumberedFileStem(std::int64_t count) {
    // 1 to HighestNumber, then again from 1; a count below 1 as 1.
    const int number = count >= 1 ? static_cast<int>((count - 1) % HighestNumber) + 1 : 1;
    const std::string digits = std::to_string(number);
    return std::string(NumberedPrefix) + std::string(NumberDigits - digits.size(), '0') + digits;
}

int NumberedFileNumber(std::string_view name) {
    const std::size_t stem = NumberedPrefix.size() + NumberDigits;
    const bool picture = name.size() == stem + 4 && name.ends_with(".png");
    const bool table = name.size() > stem && name[stem] == '-' && name.ends_with(".csv");
    if (!(picture || table) || !name.starts_with(NumberedPrefix)) {
        return 0;
    }
    int number = 0;
    for (const char c : name.substr(NumberedPrefix.size(), NumberDigits)) {
        if (c < '0' || c > '9') {
            return 0;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

bool CreateFileExclusively(const std::string& path, const FileFiller& fill, std::string* error,
                           bool* nameTaken) {
    struct stat made {};
    return CreateExclusively(path, fill, error, nameTaken, &made);
}

bool SaveNumberedFiles(const std::string& folder, const std::vector<NumberedFile>& files,
                       std::vector<std::string>* paths, std::string* error) {
    if (files.empty()) {
        *error = "nothing to save";
        return false;
    }
    const std::filesystem::path scanFolder = folder.empty() ? "." : folder;
    const FolderLock lock(scanFolder);
    std::vector<bool> used;
    int highest = 0;
    if (!ScanNumbers(scanFolder, &used, &highest, error)) {
        return false;
    }
    // The number after the highest in use first, then the gaps from 0001 on.
    for (int attempt = 0; attempt < HighestNumber; ++attempt) {
        const int number = (highest + attempt) % HighestNumber + 1;
        if (used[static_cast<std::size_t>(number)]) {
            continue;
        }
        std::vector<std::string> written;
        const SetOutcome outcome = SaveSet(folder, scanFolder, number, files, &written, error);
        if (outcome == SetOutcome::Saved) {
            if (paths != nullptr) {
                paths->insert(paths->end(), written.begin(), written.end());
            }
            return true;
        }
        if (outcome == SetOutcome::Failed) {
            return false;
        }
        used[static_cast<std::size_t>(number)] = true;
    }
    *error = "no free number " + NumberedFileStem(1) + " to " + NumberedFileStem(HighestNumber) +
             " in " + EscapedText(scanFolder.string());
    return false;
}

FileFiller StreamingFiller(std::function<bool(const ByteSink&)> produce) {
    return [produce = std::move(produce)](int fd) {
        return produce([fd](std::string_view piece) { return WriteAllToDescriptor(fd, piece); });
    };
}

bool WriteFileAtomicallyStreamed(const std::string& path,
                                 const std::function<bool(const ByteSink&)>& produce,
                                 std::string* error) {
    return WriteFileAtomically(path, StreamingFiller(produce), error);
}

bool WriteAllToDescriptor(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), std::min(bytes.size(), WritePiece));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void KeepRunningPastFileSizeLimit() {
#if defined(SIGXFSZ) && !defined(__EMSCRIPTEN__)
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void SetNumberedFileHook(void (*hook)(const std::string& path)) {
    state.numberedFileHook = hook;
}

void ResetFileOutput() {
    state.reset();
}
