// The installed backend, the queue of typed keys, which screen is shown, the changed flag and
// the pacing of presents, and the one exit path of the program.
#include "platform/backend.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <limits>

namespace {

// Thrown by ExitProgram and caught by RunProgram only; it unwinds the program's procedures
// from wherever the program was waiting.
struct ProgramExitSignal {
    int code = 0;
};

void NullPresent(ShownScreen) {}
void NullPollKeys(bool block) {
    if (block) {
        ExitProgram(0); // nobody can type: a program waiting for a key would wait forever
    }
}
// The clock of the stand-in backend that is installed before any real one.
struct NullClock {
    std::int64_t now = 0;
} nullClock;
void NullSleepUntil(std::int64_t deadline) {
    nullClock.now = std::max(nullClock.now, deadline);
}
std::int64_t NullNow() {
    return nullClock.now;
}
void NullShutdown() {}

Backend NullBackend() {
    Backend b;
    b.name = "none";
    b.present = NullPresent;
    b.pollKeys = NullPollKeys;
    b.sleepUntil = NullSleepUntil;
    b.nowMicroseconds = NullNow;
    b.shutdown = NullShutdown;
    return b;
}

struct BackendState {
    Backend backend = NullBackend();
    std::deque<char> keys;
    ShownScreen shown = ShownScreen::Text;
    bool changed = true;
    std::int64_t lastPresent = std::numeric_limits<std::int64_t>::min() / 2;

    void reset() {
        backend = NullBackend();
        keys.clear();
        shown = ShownScreen::Text;
        changed = true;
        lastPresent = std::numeric_limits<std::int64_t>::min() / 2;
    }
} state;

std::int64_t RefreshInterval() {
    return 1'000'000 / std::max(1, state.backend.refreshHz);
}

// The time of a present is taken after it returns: a present that waits for the vertical blank
// returns at the blank, which is where the next refresh period begins.
void PresentChanged() {
    state.changed = false;
    state.backend.present(state.shown);
    state.lastPresent = state.backend.nowMicroseconds();
}

} // namespace

void InstallBackend(const Backend& backend) {
    state.reset();
    state.backend = backend;
}

const Backend& ActiveBackend() {
    return state.backend;
}

void PushKey(char key) {
    state.keys.push_back(key);
}

int WaitingKeyCount() {
    return static_cast<int>(state.keys.size());
}

char PopKey() {
    if (state.keys.empty()) {
        return 0;
    }
    const char key = state.keys.front();
    state.keys.pop_front();
    return key;
}

ShownScreen CurrentScreen() {
    return state.shown;
}

void SetCurrentScreen(ShownScreen shown) {
    if (state.shown != shown) {
        state.shown = shown;
        state.changed = true;
    }
}

void MarkChanged() {
    state.changed = true;
}

void PresentIfChanged(bool paced) {
    if (!state.changed) {
        return;
    }
    const std::int64_t now = state.backend.nowMicroseconds();
    const std::int64_t due =
        state.lastPresent + RefreshInterval() - state.backend.presentLeadMicroseconds;
    if (now < due) {
        if (!paced) {
            return;
        }
        // A frame boundary of an animation: never show frames faster than the display.
        state.backend.sleepUntil(due);
    }
    PresentChanged();
}

void PresentNow() {
    if (state.changed) {
        PresentChanged();
    }
}

void ExitProgram(int code) {
#if defined(__cpp_exceptions)
    throw ProgramExitSignal{code};
#else
    state.keys.clear();
    state.backend.shutdown();
    if (state.backend.endProgram != nullptr) {
        state.backend.endProgram(code);
    }
    std::exit(code);
#endif
}

int RunProgram(const std::function<void()>& body) {
    int code = 0;
#if defined(__cpp_exceptions)
    try {
        body();
    } catch (const ProgramExitSignal& exit) {
        code = exit.code;
    }
#else
    body();
#endif
    state.keys.clear();
    state.backend.shutdown();
    return code;
}
