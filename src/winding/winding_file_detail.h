// Steps of the winding file reader that ReadWindingFile takes and the tests and the fuzz rules
// check one by one: the folders searched, the read from a given list of folders, and the fill
// colour of a coil-side code.
#pragma once

#include "winding/winding_file.h"

// The folders searched for a winding file named without a path, in order: "" (the current
// folder), the data folder beside the executable (../share/kelvanor from its bin folder, where
// the system tells the executable's place) and the data folder compiled in; no folder twice.
std::vector<std::string> WindingDataFolders();

// Reads the named file from the first of folders ("" is the current folder) that holds
// anything of that name, and makes it the current data set. A name with a '/' is read at that path
// only. Only a missing file lets the search go on: a folder, a FIFO, a device, a file too large,
// without read permission or malformed is reported where it was found; so is a file whose slot 25
// does not repeat slot 1 in either layer. Returns false, with the data set's Problem set, when no
// file was read; the arrays are then all zero.
bool ReadWindingFileFrom(std::string_view fileName, const std::vector<std::string>& folders);

// Fill colour of a coil-side code: 0 empty, 14 phase 1, 12 phase 2, 11 phase 3, else
// InvalidCodeColor.
int CodeFillColor(Real code);
