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
    // The grid of presents: frame k is due at gridAnchor + k periods (exactly, in whole
    // microseconds); gridAnchored false until the first present.
    bool gridAnchored = false;
    std::int64_t gridAnchor = 0;
    std::int64_t gridFrame = 0;
    // Whether presents are seen to wait for the vertical blank: counts up for each present that
    // took a quarter of a period or more, down for each that did not.
    int blockingScore = 0;

    void reset() { *this = BackendState{}; }
} state;

constexpr int BlockingScoreMax = 8;
constexpr int BlockingScoreSeen = 4;

std::int64_t RefreshInterval() {
    return 1'000'000 / std::max(1, state.backend.refreshHz);
}

std::int64_t GridTime(std::int64_t frame) {
    return state.gridAnchor + frame * 1'000'000 / std::max(1, state.backend.refreshHz);
}

bool PresentsBlock() {
    return state.blockingScore >= BlockingScoreSeen;
}

// When the next changed picture may be shown.
std::int64_t NextDue() {
    if (!state.backend.presentsOnGrid || PresentsBlock()) {
        return state.lastPresent + RefreshInterval() - state.backend.presentLeadMicroseconds;
    }
    return state.gridAnchored ? GridTime(state.gridFrame)
                              : std::numeric_limits<std::int64_t>::min() / 2;
}

// A present at `time` takes the grid's next frame (even when early); one more than a period
// late, the grid starts again from it.
void AdvanceGrid(std::int64_t time) {
    if (!state.gridAnchored || time - GridTime(state.gridFrame) > RefreshInterval()) {
        state.gridAnchored = true;
        state.gridAnchor = time;
        state.gridFrame = 0;
    }
    ++state.gridFrame;
}

// The time of a present is taken after it returns: a present that waits for the vertical blank
// returns at the blank, which is where the next refresh period begins.
void PresentChanged() {
    state.changed = false;
    if (!state.backend.presentsOnGrid) {
        state.backend.present(state.shown);
        state.lastPresent = state.backend.nowMicroseconds();
        return;
    }
    const std::int64_t before = state.backend.nowMicroseconds();
    state.backend.present(state.shown);
    state.lastPresent = state.backend.nowMicroseconds();
    const bool blocked = state.lastPresent - before >= RefreshInterval() / 4;
    state.blockingScore = std::clamp(state.blockingScore + (blocked ? 1 : -1), 0, BlockingScoreMax);
    AdvanceGrid(before);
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
    const std::int64_t due = NextDue();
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
