// The GNU C library's wording of the error numbers a file, a folder or a stream can give, and
// the escapes of outside text in messages.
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

const char* ErrorText(int errorNumber) {
    for (const Reason& reason : Reasons) {
        if (reason.number == errorNumber) {
            return reason.text;
        }
    }
    std::snprintf(errorText.unknown, sizeof errorText.unknown, "Unknown error %d", errorNumber);
    return errorText.unknown;
}

namespace {

// The code point of the well-formed UTF-8 sequence at text[at] (shortest form, no surrogate,
// at most U+10FFFF) and its length, or a length of 0 for a malformed one.
char32_t DecodeAt(std::string_view text, std::size_t at, std::size_t* length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t count = 0;
    char32_t point = 0;
    char32_t lowest = 0;
    if (lead < 0x80) {
        *length = 1;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        count = 2;
        point = lead & 0x1Fu;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 3;
        point = lead & 0x0Fu;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 4;
        point = lead & 0x07u;
        lowest = 0x10000;
    }
    *length = 0;
    if (count == 0 || at + count > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < count; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        point = (point << 6) | (byte(i) & 0x3Fu);
    }
    if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return 0;
    }
    *length = count;
    return point;
}

// The characters that a message shows as \uHHHH: C1 controls, and the invisible formatting and
// direction controls that would reorder or hide the text around them.
bool IsHiddenControl(char32_t point) {
    return (point >= 0x80 && point <= 0x9F) || point == 0x061C ||
           (point >= 0x200B && point <= 0x200F) || (point >= 0x2028 && point <= 0x202E) ||
           (point >= 0x2060 && point <= 0x206F) || point == 0xFEFF;
}

void AppendEscape(std::string* out, const char* format, unsigned value) {
    char escape[12];
    std::snprintf(escape, sizeof escape, format, value);
    *out += escape;
}

} // namespace

std::string EscapedText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t length = 0;
        const char32_t point = DecodeAt(text, at, &length);
        if (length == 0) {
            AppendEscape(&out, "\\x%02X", static_cast<unsigned char>(text[at]));
            ++at;
            continue;
        }
        if (point == '\n') {
            out += "\\n";
        } else if (point == '\r') {
            out += "\\r";
        } else if (point == '\t') {
            out += "\\t";
        } else if (point < 0x20 || point == 0x7F) {
            AppendEscape(&out, "\\x%02X", static_cast<unsigned>(point));
        } else if (IsHiddenControl(point)) {
            AppendEscape(&out, "\\u%04X", static_cast<unsigned>(point));
        } else {
            out.append(text.substr(at, length));
        }
        at += length;
    }
    return out;
}

#if defined(__EMSCRIPTEN__)
// The WebAssembly build's strerror: the table's wording instead of its C library's own.
extern "C" char* strerror(int errorNumber) {
    return const_cast<char*>(ErrorText(errorNumber));
}
#endif
