// Paletted PNG files of the picture or the console, with the exact 16 palette colours.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How a figure is laid out in the file: every pixel a scale x scale block (1 to 8); paper
// swaps palette colours 0 and 15 (white background, what is white drawn black) for print.
struct PngStyle {
    int scale = 1;
    bool paper = false;
};

inline constexpr int HighestPngScale = 8;

// Encodes width x height palette indices (0..15) as an 8-bit paletted PNG into *png; false and
// libpng's message when it cannot.
bool EncodePalettedPng(const std::uint8_t* indices, int width, int height, const PngStyle& style,
                       std::string* png, std::string* error);

// Writes width x height palette indices (0..15) as an 8-bit paletted PNG, whole or not at all
// (through a temporary file and rename: a failed write leaves what stood at the path); false and
// "cannot write PATH: reason" when the file cannot be written.
bool WritePalettedPng(const std::string& path, const std::uint8_t* indices, int width, int height,
                      std::string* error);

// What the display shows now, as palette indices: the graphics screen (640 x 480) or the
// console (640 x 400). Returns the height.
int RenderShownScreen(std::uint8_t* out640x480);

// Saves what the display shows to the next free kelvanor-NNNN.png in the folder (scanning once
// for the highest number in use; created exclusively, never replacing a file and never through
// a link, see SaveNumberedFiles); false and a message when no name is free or the file cannot
// be written. The chosen path goes to *path.
bool SaveScreenshot(const std::string& folder, std::string* path, std::string* error);

// The number NNNN of a saved file's name, kelvanor-NNNN.png (exactly four digits) or the data
// tables saved with that number, kelvanor-NNNN-NAME.csv (one sequence for both); else 0.
int SavedFileNumber(std::string_view fileName);
