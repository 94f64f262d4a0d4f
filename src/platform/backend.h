// The contract between the drawing layers and the three ways of showing the program (window,
// terminal, headless). The drawing layers only write the framebuffer and the console cells
// and mark them changed; a backend shows them, delivers keys and keeps time.
#pragma once

#include <cstdint>
#include <functional>

enum class ShownScreen { Text, Graphics };

// Call order: a backend's install procedure fills a Backend and calls InstallBackend once,
// before RunProgram. Presenting happens only when the program waits (KeyPressed, WaitKey,
// ReadKey, Readln, Delay, WaitPasses), never in the middle of drawing. Only pollKeys(true) and
// sleepUntil may block; both keep handling window events so that closing the window ends the
// program at once (ExitProgram(0)) even during an animation.
struct Backend {
    const char* name = "none";
    // Whether InitGraph can open the graphics screen.
    bool graphicsAvailable = false;
    // Display refresh rate; a changed picture is shown at most this often.
    int refreshHz = 60;
    // Paced presents fall on a fixed grid of refresh periods (each due one period after the
    // previous due time, re-anchored when far behind), so that an animation runs at exactly
    // the display's rate. Otherwise each is due one period after the previous one returned.
    bool presentsOnGrid = false;
    // How much earlier than one refresh period after the last present a paced present may
    // start, for a present that itself waits for the display's vertical blank. Applied only
    // while presents are seen to block (on the grid) or always (off it).
    int presentLeadMicroseconds = 0;
    // Shows the console or the graphics screen as they stand now.
    void (*present)(ShownScreen shown) = nullptr;
    // A key query of the program. Typed keys go to PushKey. block false: never waits (this is
    // KeyPressed finding no key waiting when it returns with no key pushed). block true: waits
    // until at least one key has been pushed.
    void (*pollKeys)(bool block) = nullptr;
    // Waits until NowMicroseconds() >= deadline, handling events meanwhile (typed keys are
    // pushed, not taken).
    void (*sleepUntil)(std::int64_t deadlineMicroseconds) = nullptr;
    // Program time in microseconds, monotonic.
    std::int64_t (*nowMicroseconds)() = nullptr;
    // Restores what the backend changed (terminal mode, window); called once by RunProgram.
    void (*shutdown)() = nullptr;
    // For a build without C++ exceptions, where ExitProgram cannot unwind: ends the program
    // where it stands, after shutdown, and never returns. Unset, such a build ends the process.
    void (*endProgram)(int code) = nullptr;
};

void InstallBackend(const Backend& backend);
const Backend& ActiveBackend();

// Backends: a key typed by the user (code page 437 byte).
void PushKey(char key);
// The drawing layers: how many keys wait, and taking the oldest.
int WaitingKeyCount();
char PopKey();

// Which screen the display shows; InitGraph and CloseGraph switch it.
ShownScreen CurrentScreen();
void SetCurrentScreen(ShownScreen shown);

// The drawing layers: the picture or the console changed since it was last shown.
void MarkChanged();
// Shows the picture if it changed. paced: first waits until one refresh period has passed
// since the last showing (a frame boundary of an animation); unpaced shows at once if a
// refresh period has passed, else leaves it for the next wait.
void PresentIfChanged(bool paced);
// Shows the picture now if it changed (before the program blocks for a key).
void PresentNow();

// The one way the program ends: from anywhere (a menu, an animation, a window close), unwinds
// to RunProgram, which shuts the backend down and returns the code. Built without exceptions,
// it shuts the backend down and calls its endProgram (or ends the process with the code).
[[noreturn]] void ExitProgram(int code);

// Runs the program body on the installed backend and returns its exit code (0 when the body
// returns by itself).
int RunProgram(const std::function<void()>& body);
