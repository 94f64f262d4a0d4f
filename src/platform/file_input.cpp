// Small input files read whole on POSIX file calls: opened without blocking, told apart by the
// kind and size of what was opened before anything is read; the executable's folder from /proc.
#include "platform/file_input.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Reads a file in stages, each of which can end with its own status: open, check kind and size on
// the open descriptor, then read in chunks up to the limit. Failed builds the early results,
// KindOf names what is not a regular file, and Descriptor closes the file on every return.
// ExecutableFolder stands apart and resolves a /proc link.
FileInputStatus KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return FileInputStatus::Directory;
    }
    if (S_ISFIFO(mode)) {
        return FileInputStatus::Fifo;
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return FileInputStatus::Device;
    }
    if (S_ISSOCK(mode)) {
        return FileInputStatus::Socket;
    }
    return FileInputStatus::OtherKind;
}

FileInput Failed(FileInputStatus status, int errorNumber = 0) {
    FileInput result;
    result.status = status;
    result.errorNumber = errorNumber;
    return result;
}

// Closes the descriptor when the read ends, whichever way.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

} // namespace

FileInput ReadSmallFile(const std::string& path, std::uintmax_t limit) {
    Descriptor file;
    do {
        file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (file.fd < 0 && errno == EINTR);
    if (file.fd < 0) {
        const int openError = errno;
        if (openError == ENOENT) {
            struct stat link = {};
            return Failed(::lstat(path.c_str(), &link) == 0 ? FileInputStatus::BrokenLink
                                                            : FileInputStatus::Missing);
        }
        if (openError == ENOTDIR) {
            return Failed(FileInputStatus::Missing);
        }
        // What stands at the path and cannot be opened for reading: a socket (ENXIO), or a
        // FIFO or device without read permission, is told by its kind.
        struct stat kind = {};
        if (::stat(path.c_str(), &kind) == 0 && !S_ISREG(kind.st_mode) && !S_ISDIR(kind.st_mode)) {
            return Failed(KindOf(kind.st_mode));
        }
        if (openError == EACCES || openError == EPERM) {
            return Failed(FileInputStatus::NoPermission, openError);
        }
        if (openError == EISDIR) {
            return Failed(FileInputStatus::Directory);
        }
        return Failed(FileInputStatus::ReadError, openError);
    }
    struct stat info = {};
    if (::fstat(file.fd, &info) != 0) {
        return Failed(FileInputStatus::ReadError, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return Failed(KindOf(info.st_mode));
    }
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > limit) {
        FileInput result = Failed(FileInputStatus::TooLarge);
        result.size = size;
        return result;
    }
    // The size is only a hint (files of /proc report 0, a file may grow): read to the end, but
    // never more than limit + 1 bytes.
    FileInput result;
    result.status = FileInputStatus::Read;
    std::uintmax_t total = 0;
    char chunk[16384];
    while (total <= limit) {
        const std::uintmax_t room = limit + 1 - total;
        const std::size_t want =
            room < sizeof chunk ? static_cast<std::size_t>(room) : sizeof chunk;
        const ssize_t got = ::read(file.fd, chunk, want);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Failed(errno == EISDIR ? FileInputStatus::Directory : FileInputStatus::ReadError,
                          errno);
        }
        if (got == 0) {
            break;
        }
        result.bytes.append(chunk, static_cast<std::size_t>(got));
        total += static_cast<std::uintmax_t>(got);
    }
    if (total > limit) {
        return Failed(FileInputStatus::TooLarge);
    }
    result.size = total;
    return result;
}

std::string ExecutableFolder() {
    std::error_code error;
    // With the error_code argument a missing /proc gives an empty result instead of an exception.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !exe.is_absolute()) {
        return "";
    }
    return exe.parent_path().string();
}
