// Putting a lecturer's machine data in force: the file or text is read and checked value by
// value (session/machine_data.h), then every screen it touches is run over the whole range of
// its keys; only data that passes everything replaces the data in force, and its title goes
// into the window's title.
#pragma once

#include <string>
#include <string_view>

#include "session/machine_data.h"

// Runs every screen's check on the data; false and *error ("<file>: <screen>, <operating
// point>: <what>") for the first screen that cannot show it.
bool CheckMachineDataOnScreens(const MachineData& data, std::string_view fileName,
                               std::string* error);

// Puts data that was read (and whose values were checked) in force once every screen can show
// it; false and *error as above, and nothing changes, when one cannot.
bool PutMachineDataInForce(const MachineData& data, std::string_view fileName, std::string* error);

// Reads, checks and puts in force the data of the file at path (origin File); on failure
// nothing changes.
bool LoadMachineDataFile(const char* path, std::string* error);
// --print-data: puts the data of dataFile (nullptr: none) in force and prints it as a data file
// (MachineDataToml, in the language in force) on stdout. The exit code: 0; 2 for a refused
// file, with "program: message" on stderr; 4 when stdout does not take the whole text.
int PrintMachineData(std::string_view program, const char* dataFile);
