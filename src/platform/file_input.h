// Input files of the program (the winding data files): small text files read whole, with every
// way a path can fail to be one told apart, so that a folder, a FIFO, a device or a huge file at
// that path is refused before anything is read from it.
#pragma once

#include <cstdint>
#include <string>

enum class FileInputStatus {
    Read,       // bytes hold the whole file
    Missing,    // nothing at the path
    BrokenLink, // a symbolic link whose target is missing
    NoPermission,
    Directory,
    Fifo,
    Device, // a character or block device
    Socket,
    OtherKind, // something else that is not a regular file
    TooLarge,  // size holds the size found, or 0 when the file grew past limit while read
    ReadError, // open or read failed otherwise; errorNumber holds errno
};

struct FileInput {
    FileInputStatus status = FileInputStatus::Missing;
    std::string bytes;
    std::uintmax_t size = 0;
    int errorNumber = 0;
};

// Reads the regular file at path (symbolic links followed) if it holds at most limit bytes.
// Opens without blocking, so that a FIFO without a writer is refused at once, and checks the
// kind and size of what was opened before reading; reads at most limit + 1 bytes. What cannot
// be opened at all (a socket) is told by its kind where it is not a regular file.
FileInput ReadSmallFile(const std::string& path, std::uintmax_t limit);

// The folder that holds the running executable, or "" where the system does not tell.
std::string ExecutableFolder();
