// The browser backend: the program compiled to WebAssembly shows its screens on the page's
// canvas, takes the keys the page collects (keyboard, on-screen keys, a soft keyboard), keeps
// real time, and types a key script from the page's address (#keys=...) first, with the
// headless runner's rule for when the next key goes in.
#pragma once

// Installs the web backend; reads the page's key script (a malformed one is reported on the
// page and left out).
void InstallWebBackend();

// The page's program: installs the web backend and runs the body; a run-time failure (an
// exception that leaves the body) is shown on the page. Returns the exit code.
int RunWebProgram(void (*body)());
