// The reason an error number stands for, worded as the GNU C library words it, on every build.
// The WebAssembly build's own C library words several reasons differently ("Filename too long"
// for "File name too long"); there strerror itself is replaced by this table, so that every
// message naming a reason (the headless runner's "cannot write FILE: reason" among them) reads
// the same natively and in Node.js.
#pragma once

// The reason for errorNumber; "Unknown error N" for a number not in the table.
const char* ErrorText(int errorNumber);
