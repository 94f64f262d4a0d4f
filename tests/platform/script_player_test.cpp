// The key script's player as the page uses it: keys the user types come before the script's
// next item, a used-up script leaves the program running, screen files are passed over or
// saved where the program finds no key waiting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/key_script.h"
#include "platform/script_player.h"

namespace {

// A backend of its own: a clock, keys "typed by the user" at chosen moments, and a record of
// what the player asked for.
struct FakePage {
    std::int64_t clock = 0;
    std::string typed;      // keys the user has typed, not yet taken
    std::string typeOnIdle; // typed when the program waits for a key with the script used up
    std::string typeInWait; // typed while a wait of the script runs
    int idlePolls = 0;      // the script was used up at an empty poll
    std::vector<std::string> saved;

    void reset() { *this = FakePage{}; }
} page;

std::int64_t FakeNow() {
    return page.clock;
}

void FakeSleepUntil(std::int64_t deadline) {
    page.clock = std::max(page.clock, deadline);
    page.typed += page.typeInWait;
    page.typeInWait.clear();
}

bool FakeTakeTyped() {
    for (const char key : page.typed) {
        PushKey(key);
    }
    const bool took = !page.typed.empty();
    page.typed.clear();
    return took;
}

void FakeUsedUp(bool block) {
    if (!block) {
        ++page.idlePolls;
        return;
    }
    page.typed += page.typeOnIdle;
    page.typeOnIdle.clear();
}

void FakeSave(const ScriptItem& item) {
    page.saved.push_back(item.file + "@" + std::to_string(page.clock));
}

void FakePoll(bool block) {
    if (!block) {
        page.clock += 1000; // a poll costs a millisecond
    }
    PlayScript(block);
}

void FakeNothing(ShownScreen) {}
void FakeShutdown() {}

// Installs the fake page with the script; saving: screen files are saved, else passed over.
void Install(const std::string& script, bool saving) {
    page.reset();
    Backend backend;
    backend.present = FakeNothing;
    backend.pollKeys = FakePoll;
    backend.sleepUntil = FakeSleepUntil;
    backend.nowMicroseconds = FakeNow;
    backend.shutdown = FakeShutdown;
    InstallBackend(backend);
    ScriptPlayerHooks hooks;
    hooks.now = FakeNow;
    hooks.sleepUntil = FakeSleepUntil;
    hooks.takeTypedKeys = FakeTakeTyped;
    hooks.usedUp = FakeUsedUp;
    hooks.saveFile = saving ? FakeSave : nullptr;
    StartScriptPlayer(hooks);
    std::vector<ScriptItem> items;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(script, &items, &error)) << error;
    AppendScriptItems(items);
}

// What a program polling `polls` times saw: each key taken, "." for a poll that found none.
std::string PollingTrace(int polls) {
    static std::string trace;
    static int count = 0;
    trace.clear();
    count = polls;
    RunProgram([] {
        for (int i = 0; i < count; ++i) {
            trace += KeyPressed() ? ReadKey() : '.';
        }
    });
    return trace;
}

TEST(ScriptPlayer, TypedKeysComeFirstAndAUsedUpScriptLeavesTheProgramRunning) {
    const struct {
        const char* name;
        const char* script;
        const char* typed;
        const char* trace;
        int idlePolls;
    } cases[] = {
        {"script alone", "ab", "", ".a.b....", 3},
        {"a key typed at the start", "ab", "x", "x.a.b...", 2},
        {"a burst", "[ab]c", "", ".ab.c...", 2},
        {"nothing to play", "", "", "........", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Install(c.script, false);
        page.typed = std::string(c.typed);
        EXPECT_EQ(PollingTrace(8), c.trace);
        EXPECT_EQ(page.idlePolls, c.idlePolls);
    }
}

// A program that blocks for keys: the wait's time passes, a key typed during it comes before
// the script's next key, and the used-up script waits for the user's key.
TEST(ScriptPlayer, ABlockingProgramWaitsForTheScriptThenForTheUser) {
    Install("a{wait:50}b", false);
    page.typeInWait = std::string(1, 'u'); // (a literal assigned: a false GCC 12 warning)
    page.typeOnIdle = std::string(1, 'z');
    static std::string keys;
    static std::int64_t timeAtB = 0;
    keys.clear();
    RunProgram([] {
        while (keys.size() < 4) {
            keys += ReadKey();
            if (keys.back() == 'b') {
                timeAtB = NowMicroseconds();
            }
        }
    });
    EXPECT_EQ(keys, "aubz");
    EXPECT_EQ(timeAtB, 50'000);
}

// Screen files are saved in order once the program finds no key waiting after the key before
// them, or passed over where the backend saves none.
TEST(ScriptPlayer, ScreenFilesAtTheNextIdlePollOrPassedOver) {
    for (const bool saving : {true, false}) {
        SCOPED_TRACE(saving);
        Install("a{png:p}{text:t}b{csv:c}", saving);
        EXPECT_EQ(PollingTrace(8), ".a.b....");
        const std::vector<std::string> expected = {"p@4000", "t@4000", "c@6000"};
        EXPECT_EQ(page.saved, saving ? expected : std::vector<std::string>{});
    }
}

} // namespace
