// Whole-file output through a temporary file and rename, on POSIX file calls.
#include "platform/file_output.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Describe(const std::string& path, int errorNumber) {
    std::string text = path;
    text += ": ";
    text += std::strerror(errorNumber);
    return text;
}

} // namespace

bool WriteFileAtomically(const std::string& requested, std::string_view bytes, std::string* error) {
    return WriteFileAtomicallyStreamed(
        requested, [bytes](const ByteSink& sink) { return sink(bytes); }, error);
}

bool WriteFileAtomicallyStreamed(const std::string& requested,
                                 const std::function<bool(const ByteSink&)>& produce,
                                 std::string* error) {
    std::string path = requested;
    mode_t mode = 0;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            *error = requested;
            *error += ": not a regular file";
            return false;
        }
        mode = info.st_mode & 07777;
        // A link stays a link: the file it points to is the one replaced.
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) {
            path = resolved;
        }
    } else if (errno != ENOENT) {
        *error = Describe(requested, errno);
        return false;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    std::vector<char> temporary(path.begin(), path.end());
    const char suffix[] = ".tmp-XXXXXX";
    temporary.insert(temporary.end(), suffix, suffix + sizeof suffix);
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        *error = Describe(requested, errno);
        return false;
    }
    const bool written =
        produce([fd](std::string_view piece) { return WriteAllToDescriptor(fd, piece); }) &&
        ::fchmod(fd, mode) == 0;
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (!written || !closed || ::rename(temporary.data(), path.c_str()) != 0) {
        const int cause = !written ? writeError : !closed ? closeError : errno;
        ::unlink(temporary.data());
        *error = Describe(requested, cause);
        return false;
    }
    return true;
}

bool WriteAllToDescriptor(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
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
