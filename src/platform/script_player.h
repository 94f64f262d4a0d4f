// Types a key script into the program, for the headless runner and for the page's link that
// opens a screen: one rule for both. Every key goes in after the program has taken the previous
// one and then found no further key waiting: when it blocks for a key, or when it polls twice
// without a key in between (a single empty poll may only end a burst of keys, with its redraw
// still to come). Only then is the next item of the script played: keys typed, a wait begun,
// a screen file saved, the sheet shown, or, with the script used up, the backend told so.

// A backend calls PlayScript from its pollKeys, after its own chores (a text log flushed, the
// page's events let in), and lends the player its clock and the few things it does its own way.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/key_script.h"

struct ScriptPlayerHooks {
    // Program time in microseconds, and waiting until a time of it (the backend's sleepUntil).
    std::int64_t (*now)() = nullptr;
    void (*sleepUntil)(std::int64_t deadlineMicroseconds) = nullptr;
    // Moves keys the user typed meanwhile into the program's queue; true when there were any.
    // They come before the script's next item. Unset: nobody types (the headless runner).
    bool (*takeTypedKeys)() = nullptr;
    // Saves the screen file of a {png:}, {text:}, {colors:} or {csv:} item. Unset: such items
    // are passed over (the page shows the screen instead).
    void (*saveFile)(const ScriptItem& item) = nullptr;
    // {f1}: shows the sheet over the screen, or its next page (ShowSheet). Unset: passed over.
    void (*showSheet)() = nullptr;
    // Before the script's keys go in: closes a sheet that is shown and says so; the first key
    // then only closes it, as in the window, and is not typed. Unset: no sheet is ever shown.
    bool (*closeSheet)() = nullptr;
    // Queues a key of the script for the program. Unset: PushKey.
    void (*giveKey)(char key) = nullptr;
    // The script is used up and the program idle; block: it waits for a key. May end the program
    // (the headless runner) or wait for the user's key (the page).
    void (*usedUp)(bool block) = nullptr;
};

// Starts a player with an empty script on the backend's hooks.
void StartScriptPlayer(const ScriptPlayerHooks& hooks);

// Appends items to the script.
void AppendScriptItems(const std::vector<ScriptItem>& items);

// The {wait:} item at the head of the script while its time runs, or nullptr.
const ScriptItem* RunningScriptWait();

// Whether items of the script are still to be played.
bool ScriptPlaying();

// A key query of the program that found no key waiting; block: it waits until one is.
void PlayScript(bool block);
