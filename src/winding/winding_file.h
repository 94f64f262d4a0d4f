// The winding data file: a two-layer three-phase winding over 25 slot places (slot 25 repeats
// slot 1), one coil-side code per slot and layer, a title line and, on the line after it, an
// optional English caption. Owns the data set read last and its derived direction factors,
// phase angles and fill colours; relies on the platform's small-file input and text conversions
// only. A failed read leaves a message in the language in force that names the file and the
// place of the fault, for the screen to show in text mode.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/language.h"
#include "platform/types.h"

inline constexpr int SlotCount = 24;  // slots drawn
inline constexpr int SlotPlaces = 25; // slots 1..24 and slot 25, which closes the curves
inline constexpr int TitleMaxLength = 255;
// A winding file holds a few hundred bytes; anything larger than this is refused unread.
inline constexpr std::uintmax_t WindingFileMaxBytes = 1048576;
// The data set's caption in the language in force: in English the file's English caption where
// it has one, else (and in German) its title.
const std::string& DataSetCaption();

// Fill colour of a code that is not a whole number in -3..3 (phase colours are 14, 12, 11).
inline constexpr int InvalidCodeColor = 13;
// The line right after the title that begins with this mark holds the English caption (the
// rest of the line, blanks after the mark skipped). Readers that know only the title ignore
// every line after it, so a file with the caption still shows its title there unchanged.
inline constexpr std::string_view EnglishTitleMark = "English:";

// Arrays are indexed by slot number 1..25; index 0 is not used.
using SlotArray = std::array<Real, SlotPlaces + 1>;
using SlotColors = std::array<int, SlotPlaces + 1>;

struct WindingData {
    SlotArray LayerA = {};                      // upper layer codes
    SlotArray LayerB = {};                      // lower layer codes
    std::string DataSetTitle;                   // code page 437 bytes, at most 255
    std::string EnglishTitle;                   // likewise; empty when the file has none
    SlotArray DirectionA = {}, DirectionB = {}; // +1, -1 or 0
    SlotArray PhaseA = {}, PhaseB = {};         // (|v| - 1) * 2 pi / 3
    SlotColors FillColorA = {}, FillColorB = {};
    std::string Problem; // after a failed read: what is wrong and where (UTF-8)
    void reset();
};

// The data set read last; after a failed read all zero with the problem set.
const WindingData& CurrentWinding();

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

// ReadWindingFileFrom(fileName, WindingDataFolders()).
bool ReadWindingFile(std::string_view fileName);

// Fill colour of a coil-side code: 0 empty, 14 phase 1, 12 phase 2, 11 phase 3, else
// InvalidCodeColor.
int CodeFillColor(Real code);

// The messages of a failed read, German and English.
NamedTextTable WindingFileTexts();
