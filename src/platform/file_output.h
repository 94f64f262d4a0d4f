// Output files of the program (screenshots, screen dumps, data tables), written so that a failed
// or interrupted write never destroys what stood at the path before and leaves no half file.
// Content goes first into an unnamed file in the target's folder (O_TMPFILE) that is linked into
// place only once complete, so a killed write leaves nothing; where the file system has no
// unnamed files, a short temporary name .kv-XXXXXX stands in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Fills an open file: writes the whole content to fd (WriteAllToDescriptor or write(2) in any
// pieces). False, with errno set, when a write failed.
using FileFiller = std::function<bool(int fd)>;

// Writes a file the user named, as a whole: the content goes to a new unnamed file in the same
// folder, which then takes the place of path. A path that exists and is not a regular file (a
// folder, a FIFO, a device) is refused at once; a symbolic link is followed and its target
// replaced. A replaced file keeps its permission bits but never setuid, setgid or sticky. On
// failure path is untouched, nothing is left behind and *error says "PATH: reason".
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error);
bool WriteFileAtomically(const std::string& path, const FileFiller& fill, std::string* error);

// Takes the next piece of a file's bytes; false when it could not be written.
using ByteSink = std::function<bool(std::string_view)>;
// A filler whose content is handed over piece by piece: produce passes every piece to the sink
// and returns false as soon as the sink does, so that the file never has to be whole in memory.
FileFiller StreamingFiller(std::function<bool(const ByteSink&)> produce);
// WriteFileAtomically with a StreamingFiller.
bool WriteFileAtomicallyStreamed(const std::string& path,
                                 const std::function<bool(const ByteSink&)>& produce,
                                 std::string* error);

// Creates path as a new file holding the content, whole or not at all, never replacing anything
// and never through a link: an existing name, a symbolic link included (dangling or not), is
// left alone and *nameTaken set. Nothing is left behind on failure. *error: "PATH: reason".
bool CreateFileExclusively(const std::string& path, const FileFiller& fill, std::string* error,
                           bool* nameTaken);

// The name of a numbered save without its suffix: "kelvanor-0007" for the number 7, four
// digits. The count-th save of one that only counts its saves (the page, which cannot look into
// the folder its downloads go to) has the number count, past 9999 again from 0001 on.
std::string NumberedFileStem(std::int64_t count);

// The number NNNN of a numbered file's name, kelvanor-NNNN.png (exactly four digits) or the
// data tables saved with that number, kelvanor-NNNN-NAME.csv (one sequence for both); else 0.
int NumberedFileNumber(std::string_view name);

// One file of a numbered save: its name is NumberedFileStem followed by suffix (".png",
// "-werte.csv").
struct NumberedFile {
    std::string suffix;
    FileFiller fill;
};

// Saves the files under the next free number NNNN (0001 to 9999) in folder (empty: the current
// one): the number after the highest that NumberedFileNumber finds in the folder's names, then
// the gaps below it. Every file is created exclusively (CreateFileExclusively). A number is held
// by one save only, also across processes saving into the same folder at once: saves lock the
// folder while they choose and create, and a save that finds another save's file of its number
// after creating its first file gives the number up. When a name of the chosen number turns out
// to be taken, the files made for it are removed and the next number is tried. A set is saved
// whole or not at all: *paths gets the paths written; false and a message, and no file of the
// set left, when no number is free or a file cannot be written.
bool SaveNumberedFiles(const std::string& folder, const std::vector<NumberedFile>& files,
                       std::vector<std::string>* paths, std::string* error);

// Writes all bytes to an open file descriptor in pieces of at most 64 KiB, going on after
// interrupted and partial writes; false (errno set) at the first failing write.
bool WriteAllToDescriptor(int fd, std::string_view bytes);

// Lets a write past the file-size limit (ulimit -f) fail with EFBIG, to be reported like any
// other failed write, instead of ending the process with SIGXFSZ. Each program calls it once at
// its start.
void KeepRunningPastFileSizeLimit();

// Back to the program's setting (no numbered-file hook, file_output_detail.h).
void ResetFileOutput();
