// The GNU C library's wording of the error numbers a file, a folder or a stream can give.
#include "platform/error_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Turns an error number into text by searching a fixed table from the top, and formats a fallback
// into one shared buffer when no entry matches. On WebAssembly builds strerror is routed through
// the same lookup, so both give identical text.
struct Reason {
    int number = 0;
    const char* text = "";
};

constexpr Reason Reasons[] = {
    {EPERM, "Operation not permitted"},
    {ENOENT, "No such file or directory"},
    {ESRCH, "No such process"},
    {EINTR, "Interrupted system call"},
    {EIO, "Input/output error"},
    {ENXIO, "No such device or address"},
    {E2BIG, "Argument list too long"},
    {EBADF, "Bad file descriptor"},
    {EAGAIN, "Resource temporarily unavailable"},
    {ENOMEM, "Cannot allocate memory"},
    {EACCES, "Permission denied"},
    {EFAULT, "Bad address"},
    {EBUSY, "Device or resource busy"},
    {EEXIST, "File exists"},
    {EXDEV, "Invalid cross-device link"},
    {ENODEV, "No such device"},
    {ENOTDIR, "Not a directory"},
    {EISDIR, "Is a directory"},
    {EINVAL, "Invalid argument"},
    {ENFILE, "Too many open files in system"},
    {EMFILE, "Too many open files"},
    {ENOTTY, "Inappropriate ioctl for device"},
    {ETXTBSY, "Text file busy"},
    {EFBIG, "File too large"},
    {ENOSPC, "No space left on device"},
    {ESPIPE, "Illegal seek"},
    {EROFS, "Read-only file system"},
    {EMLINK, "Too many links"},
    {EPIPE, "Broken pipe"},
    {ERANGE, "Numerical result out of range"},
    {ENAMETOOLONG, "File name too long"},
    {ENOSYS, "Function not implemented"},
    {ENOTEMPTY, "Directory not empty"},
    {ELOOP, "Too many levels of symbolic links"},
    {EOVERFLOW, "Value too large for defined data type"},
    {EILSEQ, "Invalid or incomplete multibyte or wide character"},
    {EOPNOTSUPP, "Operation not supported"},
    {ETIMEDOUT, "Connection timed out"},
    {ESTALE, "Stale file handle"},
    {EDQUOT, "Disk quota exceeded"},
    {ECANCELED, "Operation canceled"},
};

struct ErrorTextState {
    // The longest fallback, for -2147483648, takes 26 bytes with its terminator, so 32 are enough.
    char unknown[32] = {}; // "Unknown error N"

    void reset() { *this = ErrorTextState{}; }
} errorText;

} // namespace

// A text from the table stays valid for the whole run, but an "Unknown error N" pointer shows the
// newest unknown number after the next such call; copy it to keep it. Zero has no entry and gives
// "Unknown error 0".
const char* ErrorText(int errorNumber) {
    for (const Reason& reason : Reasons) {
        if (reason.number == errorNumber) {
            return reason.text;
        }
    }
    std::snprintf(errorText.unknown, sizeof errorText.unknown, "Unknown error %d", errorNumber);
    return errorText.unknown;
}

#if defined(__EMSCRIPTEN__)
// The WebAssembly build's strerror: the table's wording instead of its C library's own.
extern "C" char* strerror(int errorNumber) {
    // The cast only meets strerror's C signature: callers must not write through the result, which
    // may be a string literal.
    return const_cast<char*>(ErrorText(errorNumber));
}
#endif
