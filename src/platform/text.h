// Text conversions at the platform boundary: UTF-8 literals of the program to the code page
// 437 bytes that the console and the 8 x 8 font show, and numbers to fixed-width text.
// A character that code page 437 lacks is a programming error: Utf8ToCp437 reports it, and the
// drawing and console layers abort on it so that a test run catches every such literal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

// The code page 437 bytes of a UTF-8 text, or nothing when a character has no code page 437
// form or the UTF-8 is malformed. Control characters below 32 pass through as themselves.
std::optional<std::string> Utf8ToCp437(std::string_view utf8);

// Decodes one UTF-8 character at `at`, advancing it; nothing (at unchanged) for a malformed
// sequence (truncated, stray continuation byte, overlong form, surrogate or beyond U+10FFFF).
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at);

// Appends the UTF-8 form of a code point (up to U+10FFFF).
void AppendUtf8(char32_t point, std::string* out);

// Outside text (a file name, a message that quotes one) as UTF-8 that code page 437 shows
// whole: a character it lacks written as \uXXXX (\UXXXXXXXX above U+FFFF), a control character
// and a byte that begins no well-formed sequence as \xHH.
std::string EscapeForCp437(std::string_view text);

// How many bytes the UTF-8 sequence starting with this lead byte takes (1 for ASCII and for a
// byte that cannot lead a sequence).
std::size_t Utf8SequenceLength(unsigned char lead);

// As Utf8ToCp437, but a character outside code page 437 ends the program with a message on
// stderr that names the text (a programming error).
std::string Cp437OrDie(std::string_view utf8);

// The UTF-8 form of one code page 437 byte (0x00..0x1F as themselves, 0x7F as itself).
std::string_view Cp437ToUtf8(std::uint8_t code);
std::string Cp437TextToUtf8(std::string_view cp437);

// Fixed-point text of value with `decimals` digits after the point, rounded half away from
// zero, right-aligned in `width` characters (padded with blanks on the left, never cut: a wider
// number takes the room it needs). Every negative value shows its minus sign, also one that
// rounds to zero (-0.001 with 2 decimals is "-0.00"). decimals 0 gives no point.
std::string FormatReal(Real value, int width, int decimals);

// An integer right-aligned in `width` characters, wider when needed.
std::string FormatInt(std::int64_t value, int width = 0);
