// The test hook of the numbered saves, through which the tests plant a link or a file at a name
// between the choice of its number and the creation of the file.
#pragma once

#include <string>

// A function called with each numbered file's path after its number is chosen and before the
// file is created (nullptr: none, the program's setting; ResetFileOutput sets that again).
void SetNumberedFileHook(void (*hook)(const std::string& path));
