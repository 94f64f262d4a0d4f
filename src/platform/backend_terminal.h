// The terminal fallback: the console in the terminal (ANSI colours, UTF-8, raw key input, all
// restored on exit); no graphics screen, so InitGraph fails with a negative code.
#pragma once

// Installs the backend on the process's terminal; false when standard input or output is not
// a terminal.
bool InstallTerminalBackend();

// Whether standard error goes to a terminal, where a person reads the program's messages (not
// for a program started from a desktop launcher, whose stderr goes to a log or nowhere).
bool ErrorOutputIsTerminal();
