// The key script's player: when the next item goes in, shared by the headless and web backends.
// Holds the items still to play and the hooks of the backend that plays them.
#include "platform/script_player.h"

#include <deque>
#include <string_view>
#include <utility>

#include "platform/backend.h"

namespace {

struct PlayerState {
    ScriptPlayerHooks hooks;
    std::deque<ScriptItem> script;
    bool sawEmpty = false;    // the program found no key waiting since the last delivery
    bool waitStarted = false; // the wait at the head of the script is running
    std::int64_t waitDue = 0;

    void reset() {
        PlayerState fresh;
        std::swap(*this, fresh);
    }
} player;

// Keys the user typed meanwhile; they count as a delivery.
bool TakeTypedKeys() {
    if (player.hooks.takeTypedKeys == nullptr || !player.hooks.takeTypedKeys()) {
        return false;
    }
    player.sawEmpty = false;
    return true;
}

} // namespace

void StartScriptPlayer(const ScriptPlayerHooks& hooks) {
    player.reset();
    player.hooks = hooks;
}

void AppendScriptItems(const std::vector<ScriptItem>& items) {
    player.script.insert(player.script.end(), items.begin(), items.end());
}

const ScriptItem* RunningScriptWait() {
    return player.waitStarted && !player.script.empty() ? &player.script.front() : nullptr;
}

bool ScriptPlaying() {
    return !player.script.empty();
}

void PlayScript(bool block) {
    if (!block) {
        if (TakeTypedKeys()) {
            return;
        }
        if (!player.sawEmpty) {
            // The first empty poll may only end a burst, with its redraw still to come.
            player.sawEmpty = true;
            return;
        }
    }
    player.sawEmpty = true;
    while (!TakeTypedKeys()) {
        if (player.script.empty()) {
            player.hooks.usedUp(block);
            if (!block) {
                return;
            }
            continue;
        }
        const ScriptItem& head = player.script.front();
        switch (head.kind) {
        case ItemKind::Png:
        case ItemKind::Text:
        case ItemKind::Colors:
        case ItemKind::Csv:
            if (player.hooks.saveFile != nullptr) {
                player.hooks.saveFile(head);
            }
            player.script.pop_front();
            break;
        case ItemKind::Wait:
            if (!player.waitStarted) {
                player.waitStarted = true;
                player.waitDue = player.hooks.now() + head.waitMs * 1000;
            }
            if (player.hooks.now() < player.waitDue) {
                if (!block) {
                    return;
                }
                player.hooks.sleepUntil(player.waitDue);
                continue; // keys typed meanwhile come first
            }
            player.waitStarted = false;
            player.script.pop_front();
            break;
        case ItemKind::Sheet:
            if (player.hooks.showSheet != nullptr) {
                player.hooks.showSheet();
            }
            player.script.pop_front();
            break;
        case ItemKind::Keys: {
            std::string_view keys = head.keys;
            if (player.hooks.closeSheet != nullptr && player.hooks.closeSheet()) {
                keys.remove_prefix(1); // the key that closed the sheet
            }
            for (const char key : keys) {
                if (player.hooks.giveKey != nullptr) {
                    player.hooks.giveKey(key);
                } else {
                    PushKey(key);
                }
            }
            const bool typed = !keys.empty();
            player.script.pop_front();
            if (!typed) {
                break; // the program still waits: the next item comes at once
            }
            player.sawEmpty = false;
            return;
        }
        }
    }
}
