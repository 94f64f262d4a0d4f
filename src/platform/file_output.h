// Output files of the program (screenshots, screen dumps, data tables), written so that a failed
// write never destroys what stood at the path before.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Writes bytes to path as a whole: into a new temporary file in the same folder, renamed over
// path only once it is complete. A path that exists and is not a regular file (a folder, a FIFO,
// a device) is refused at once; a symbolic link is followed and its target replaced. On failure
// path is untouched, the temporary file is gone and *error says why.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error);

// Takes the next piece of a file's bytes; false when it could not be written.
using ByteSink = std::function<bool(std::string_view)>;
// Writes a file as WriteFileAtomically does, its bytes handed over piece by piece: produce
// passes every piece to the sink and returns false as soon as the sink does. The file never
// has to be whole in memory.
bool WriteFileAtomicallyStreamed(const std::string& path,
                                 const std::function<bool(const ByteSink&)>& produce,
                                 std::string* error);

// Writes all bytes to an open file descriptor, going on after interrupted and partial writes;
// false (errno set) at the first failing write.
bool WriteAllToDescriptor(int fd, std::string_view bytes);
