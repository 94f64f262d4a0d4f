// The key script that drives the program from outside (kelvanor-headless, a link that opens a
// screen): every character is one key, "[...]" the keys inside as one burst, all waiting at once,
// and items in braces type a named key, let time pass, save a screen file or show the sheet. Any
// other item or a character outside code page 437 is refused.

// {enter} 13, {esc} 27, {space}, {lb} {rb} {lc} {rc} for [ ] { }, {key:N} the character of code N
// (0..255); {wait:MS} lets MS milliseconds pass before the next key; {png:FILE}, {text:FILE},
// {colors:FILE} save the screen, the console text or its colours, {csv:STEM} the current screen's
// data tables as STEM-NAME.csv; {f1} shows the sheet over the screen as F1 does in the window (its
// next page while it shows; the next key closes it and is not typed).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ItemKind { Keys, Wait, Png, Text, Colors, Csv, Sheet };

struct ScriptItem {
    ItemKind kind = ItemKind::Keys;
    std::string keys;        // Keys: one key, or a burst
    std::int64_t waitMs = 0; // Wait
    std::string file;        // Png, Text, Colors; Csv: the stem
};

// Appends the items of script to *items; false and a message naming the position or the item
// when the script is malformed (*items may then hold part of it).
bool ParseKeyScript(std::string_view script, std::vector<ScriptItem>* items, std::string* error);

// The longest wait {wait:MS} allows, in milliseconds.
inline constexpr std::int64_t MaxScriptWaitMilliseconds = std::int64_t{1} << 40;

// A whole number in decimal digits (leading zeros allowed, any number of them) of at most limit
// (0 or more).
bool ParseScriptNumber(std::string_view text, std::int64_t limit, std::int64_t* value);

// Whether text is a whole number in decimal digits, of any length (to tell a number that is too
// large from one that is no number).
bool IsDecimalDigits(std::string_view text);
