// The winding data file: a two-layer three-phase winding over 25 slot places (slot 25 repeats
// slot 1), one coil-side code per slot and layer, a title line and, on the line after it, an
// optional English caption. Owns the data set read last and its derived direction factors,
// phase angles and fill colours; relies on the platform's small-file input and text conversions
// only. A failed read leaves a message in the language in force that names the file and the
// place of the fault, for the screen to show in text mode.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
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

// The text with every "{}" of the pattern replaced by the next of the values, in order (a "{}"
// past the last value is left as it is; values left over are dropped).
std::string FillInOrder(std::string_view pattern, std::initializer_list<std::string> values);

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

// Reads the named file from the folders searched for it (the current folder, the data folder
// beside the executable, the one compiled in; a name with a '/' at that path only) and makes it
// the current data set: ReadWindingFileFrom(fileName, WindingDataFolders()) of
// winding_file_detail.h. False, with the data set's Problem set, when no file was read.
bool ReadWindingFile(std::string_view fileName);

// The messages of a failed read, German and English.
NamedTextTable WindingFileTexts();
