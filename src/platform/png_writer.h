// Paletted PNG files of the picture or the console, with the exact 16 palette colours, and the
// same pictures as figures for print.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How a figure is laid out in the file: every pixel a scale x scale block (1 to 8); paper
// makes it a figure for print (PaperFigure, in the paper palette).
struct PngStyle {
    int scale = 1;
    bool paper = false;
};

inline constexpr int HighestPngScale = 8;

// Figures for print: the paper palette, 0xRRGGBB. Entries 0 to 15 are the inks the screen
// colours are drawn in on white paper: 0, the screen's black background, is the white paper,
// 15 (white) is black, every other colour darkened with its hue kept; every ink stands at least
// 4.5:1 against white (WCAG contrast) and against every tint, and the inks are told apart (in
// black-and-white mode: greys on white). Entries 16 to 31 are the light tints of the screen
// colours for a ground: a filled area behind text (a title bar, a key line).
inline constexpr int PaperPaletteSize = 32;
extern const std::uint32_t PaperPaletteRgb[PaperPaletteSize];

// Maps a screen picture (width x height indices 0..15) to paper palette indices in out (as
// many): every colour to its ink, but a ground (a solid area of one colour, at least 16 x 10
// pixels, that holds text or figures of another colour than black) to its colour's tint, and
// what is black inside a ground to black ink.
void PaperFigure(const std::uint8_t* indices, int width, int height, std::uint8_t* out);

// Encodes width x height palette indices (0..15) as an 8-bit paletted PNG into *png; false and
// libpng's message when it cannot.
bool EncodePalettedPng(const std::uint8_t* indices, int width, int height, const PngStyle& style,
                       std::string* png, std::string* error);

// Writes width x height palette indices (0..15) as an 8-bit paletted PNG, whole or not at all
// (WriteFileAtomically: a failed write leaves what stood at the path, nothing else); false and
// "cannot write PATH: reason" when the file cannot be written.
bool WritePalettedPng(const std::string& path, const std::uint8_t* indices, int width, int height,
                      std::string* error);

// What the display shows now, as palette indices: the graphics screen (640 x 480) or the
// console (640 x 400). Returns the height.
int RenderShownScreen(std::uint8_t* out640x480);

// Saves what the display shows to the next free kelvanor-NNNN.png in the folder (scanning once
// for the highest number in use; created exclusively, never replacing a file and never through
// a link, see SaveNumberedFiles); false and a message when no name is free or the file cannot
// be written. The chosen path goes to *path. style: the figure's layout (paper: for print).
bool SaveScreenshot(const std::string& folder, std::string* path, std::string* error,
                    const PngStyle& style = {});
