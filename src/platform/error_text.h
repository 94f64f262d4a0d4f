// How outside text and failure reasons read in the program's messages: the reason an error
// number stands for, worded alike on every build, and outside text with its control characters
// written as escapes.
#pragma once

#include <string>
#include <string_view>

// The reason for errorNumber; "Unknown error N" for a number not in the table. Worded as the
// GNU C library words it, on every build: the WebAssembly build's own C library words several
// reasons differently ("Filename too long" for "File name too long"); there strerror itself is
// replaced by this table, so that every message naming a reason (the headless runner's "cannot
// write FILE: reason" among them) reads the same natively and in Node.js.
const char* ErrorText(int errorNumber);

// Outside text (a path, a key of a data file, an option's or an environment variable's value, a
// parser's description) stands in a message escaped, so that it can neither break the message's
// line nor steer the terminal or the direction of the text around it.
// text as a one-line message quotes it: line feed, carriage return and tab as \n, \r and \t;
// every other C0 control and DEL as \xHH; the C1 controls (U+0080 to U+009F) and Unicode's
// invisible formatting and direction controls (U+061C, U+200B to U+200F, U+2028 to U+202E,
// U+2060 to U+206F, U+FEFF) as \uHHHH; each byte of malformed UTF-8 as \xHH. Everything else,
// the backslash too, stays as it is.
std::string EscapedText(std::string_view text);
