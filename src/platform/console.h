// The text console and the keyboard: 80 x 25 cells of code page 437 characters with a
// foreground colour 0..15 on black, written like a teletype (Write, Writeln, scrolling at the
// bottom line), and single keys without echo. All waits (keys, Delay, WaitPasses) block on the
// backend's event queue or its clock, never by spinning; each wait is also where a changed
// picture is shown, at most once per display refresh.

// Keys: each key is one character of code page 437, as typed with the user's keyboard layout
// (German umlauts arrive as their code page 437 bytes). The numeric keypad's + - * / give the
// same characters as the main keys; Enter is 13, Esc 27, the space bar ' '. Keys typed while
// the program is busy wait in order; a burst of keys typed quickly is read with ReadKey while
// KeyPressed is true.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

inline constexpr int ConsoleColumns = 80;
inline constexpr int ConsoleRows = 25;

// ---- Output ------------------------------------------------------------------------------

// Clears every cell (blank, in the current text colour) and puts the cursor top left.
void ClrScr();

// Text colour of the following Write calls (taken modulo 16).
void TextColor(int color);
int GetTextColor();

// Writes UTF-8 text at the cursor; wraps at column 80 and scrolls the console up by one line
// when it would move past the last line. CR and LF in the text move the cursor as Writeln does.
void Write(std::string_view text);

// Write, then a line break.
void Writeln(std::string_view text = {});

// An integer right-aligned in width characters (wider when needed), as in FormatInt.
void WriteInt(std::int64_t value, int width = 0);

// A Real as fixed-point text, as in FormatReal.
void WriteReal(Real value, int width, int decimals);

// Outside text (a message naming a file) as console lines: escaped where code page 437 cannot
// show it (EscapeForCp437), wrapped at blanks into lines of at most 80 characters (a longer word
// is cut at column 80), a line break in the text starting a new line.
std::vector<std::string> ConsoleLines(std::string_view text);

// A message that ends the program, for a user who sees no terminal: clears the console, shows
// the message (ConsoleLines; past the 22nd line cut with "..."), a blank line and "Eine Taste
// beendet das Programm." ("Press a key to end the program.") in the language in force, and
// waits for a key.
void ShowMessageUntilKey(std::string_view message);

// ---- Keyboard and time -------------------------------------------------------------------

// True when a key is waiting; never waits.
bool KeyPressed();

// Blocks until a key is waiting (the idle program uses no CPU); does not take the key.
void WaitKey();

// Takes the next key, waiting for one if none is waiting. No echo.
char ReadKey();

// Waits for the Enter key; other keys are taken and dropped.
void Readln();

// Waits the given number of milliseconds; the window stays responsive.
void Delay(int milliseconds);

// The pacing of an uncalibrated busy loop: `passes` empty passes become a wait of
// PassNanoseconds each, so that waits keep their ratios.
inline constexpr std::int64_t PassNanoseconds = 250;
void WaitPasses(std::int64_t passes);

// Program time in microseconds since start (virtual in the headless runner).
std::int64_t NowMicroseconds();

// ---- Inspection (tests, the headless runner, the backends) --------------------------------

struct ConsoleCell {
    std::uint8_t ch = ' ';  // code page 437
    std::uint8_t color = 7; // foreground 0..15
};

ConsoleCell GetCell(int row, int column); // row 0..24, column 0..79
int CursorRow();
int CursorColumn();

// The console as 25 lines of 80 characters in UTF-8, trailing blanks kept, each ended by '\n'.
std::string ConsoleText();
// The console as 25 lines of 80 hexadecimal digits, the colour of each cell, each ended by '\n'.
std::string ConsoleColors();

// The console drawn as the text screen shows it: 640 x 400 palette indices (8 x 16 glyphs).
void RenderConsolePixels(std::uint8_t* out640x400);

// Clears the console to blanks in colour 7 and the cursor to the top left, text colour 7.
void ResetConsole();

// Keeps the cells, the cursor and the text colour, replacing what was kept before;
// RestoreKeptConsole puts them back exactly, once, and marks the console changed (a sheet shown
// over the screen and taken away again).
void KeepConsole();
void RestoreKeptConsole();
