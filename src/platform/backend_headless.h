// The headless backend: no display, a virtual clock that waits advance at once, and keys typed
// from a script. It serves the kelvanor-headless runner and the screen tests, which run a
// screen in-process and then look at the framebuffer, the drawn texts and the console cells.

// The script's syntax is key_script.h's, and the script player (script_player.h) types it: every
// key after the program has taken the previous one and then found no further key waiting.
// {png:FILE}, {text:FILE}, {colors:FILE} save the screen, the console text or its colours, and
// {csv:STEM} the current screen's data tables as STEM-NAME.csv, at such a moment.
//
// The program ends with code 0 when the script is used up (every wait elapsed, every file
// saved) and the program finds no key waiting or waits for a key; after maxSeconds of program
// time it ends with code 3 and a message on stderr. Screen files are written whole or not at
// all (a device or a pipe as a stream); one that cannot be written is reported on stderr, the
// run goes on, and the run then ends with 4 instead of 0.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/language.h"

struct HeadlessOptions {
    bool noGraphics = false;       // InitGraph fails as on a machine without a graphics screen
    std::string logTextFile;       // every OutTextXY as x<TAB>y<TAB>colour<TAB>text, if set
    std::int64_t maxSeconds = 600; // program-time limit
    int pngScale = 1;              // {png:} files: every pixel a pngScale x pngScale block
    bool paperPng = false;         // {png:} files for print (PaperFigure)
};

// Installs the headless backend with an empty script and program time 0.
void InstallHeadlessBackend(const HeadlessOptions& options = {});

// Appends a key script; false and a message when it is malformed (nothing is appended then).
bool AppendKeyScript(std::string_view script, std::string* error);

// Exit code used when the program-time limit is reached.
inline constexpr int HeadlessTimeoutExitCode = 3;
// Exit code of a run that would have ended with 0 but could not write an output file.
inline constexpr int HeadlessOutputExitCode = 4;

// Whether a screen file or the --log-text file could not be written since the backend was
// installed (each failure is reported on stderr as "kelvanor-headless: cannot write FILE: why").
bool HeadlessOutputFailed();

// Readies the process of kelvanor-headless, first thing in its main: a write past the file-size
// limit fails instead of ending it, and the WebAssembly runner takes the environment and the
// file-creation mask of the Node.js process and keeps the host's file rules.
void StartHeadlessProcess();

// A run of kelvanor-headless as its command line gives it.
struct HeadlessRun {
    HeadlessOptions options;
    std::string_view keys;                // the key script
    Language language = Language::German; // in force from the preparation on
    // Between the check of the keys and the run (reading the machine data of --data); false
    // and *error refuse the run.
    std::function<bool(std::string* error)> prepare;
};

// Runs the body with the script and returns the exit code: 2 for a malformed script, a refused
// preparation, a --log-text file that cannot be opened or that a file item of the script names
// as well, each with a message "kelvanor-headless: ..." on stderr and nothing run; 4 instead of 0
// when an output file could not be written (the program's own code and 3 stand before 4). Built
// without exceptions, a run that the program ends itself ends the process with the same code.
int RunHeadlessScript(const HeadlessRun& run, void (*body)());
