// The key script of the headless runner and of links that open a screen: parsing its text into
// keys, bursts, waits, screen files and the sheet.
#include "platform/key_script.h"

#include <initializer_list>
#include <string>

#include "platform/error_text.h"
#include "platform/text.h"

namespace {

// Joins message parts (built by appending: GCC 12 warns wrongly about "literal" + std::string).
std::string Join(std::initializer_list<std::string_view> parts) {
    // The parts may view temporaries such as the result of std::to_string: these live until the
    // full expression holding the call ends, and their characters are copied here before that.
    std::string text;
    for (const std::string_view part : parts) {
        text += part;
    }
    return text;
}

// One {...} item: a key (appended to *keys) or a non-key item (*item), or false and a message.
bool ParseBraced(std::string_view body, std::string* keys, ScriptItem* item, bool* isKey,
                 std::string* error) {
    *isKey = true;
    // body comes without its braces and must match a name exactly, so {Enter} or { enter } ends at
    // the unknown-item message.
    if (body == "enter") {
        keys->push_back(13);
    } else if (body == "esc") {
        keys->push_back(27);
    } else if (body == "space") {
        keys->push_back(' ');
    } else if (body == "lb") {
        keys->push_back('[');
    } else if (body == "rb") {
        keys->push_back(']');
    } else if (body == "lc") {
        keys->push_back('{');
    } else if (body == "rc") {
        keys->push_back('}');
    } else if (body.starts_with("key:")) {
        std::int64_t code = 0;
        // The number starts after the four characters of "key:". {key:} leaves an empty text,
        // which is refused like {key:256}; {key:007} gives 7.
        if (!ParseScriptNumber(body.substr(4), 255, &code)) {
            *error = Join({"{key:N} needs a code from 0 to 255, not {", EscapedText(body), "}"});
            return false;
        }
        // Codes above 127 keep their byte value but may be negative as char, and {key:0} adds a
        // NUL byte, so the length of the string counts the keys, not a terminator.
        keys->push_back(static_cast<char>(code));
    } else {
        *isKey = false;
        // Only the first colon splits, so an argument may hold more of them: {png:a:b} names the
        // file a:b. Without a colon, name is the whole body and arg is empty.
        const std::size_t colon = body.find(':');
        const std::string_view name = body.substr(0, colon);
        const std::string_view arg =
            colon == std::string_view::npos ? std::string_view{} : body.substr(colon + 1);
        if (name == "wait") {
            item->kind = ItemKind::Wait;
            // A refused number leaves waitMs as it was; the digits test then picks the message,
            // "at most" for a number that is too large and "whole number" for {wait}, {wait:} or
            // {wait:-5}.
            if (!ParseScriptNumber(arg, MaxScriptWaitMilliseconds, &item->waitMs)) {
                *error = IsDecimalDigits(arg)
                             ? Join({"{wait:MS} allows at most ",
                                     std::to_string(MaxScriptWaitMilliseconds),
                                     " milliseconds, not {", EscapedText(body), "}"})
                             : Join({"{wait:MS} needs a whole number of milliseconds, not {",
                                     EscapedText(body), "}"});
                return false;
            }
        } else if (body == "f1") {
            // The whole body is compared here, not the part before the colon, so {f1:x} is an
            // unknown item.
            item->kind = ItemKind::Sheet;
        } else if (name == "png" || name == "text" || name == "colors" || name == "csv") {
            item->kind = name == "png"      ? ItemKind::Png
                         : name == "text"   ? ItemKind::Text
                         : name == "colors" ? ItemKind::Colors
                                            : ItemKind::Csv;
            if (colon == std::string_view::npos || arg.empty()) {
                *error =
                    Join({"{", name,
                          name == "csv" ? ":STEM} needs a file stem" : ":FILE} needs a file name"});
                return false;
            }
            // arg only views the script's characters; the copy lets the item outlive the script.
            item->file = std::string(arg);
        } else {
            *error = Join({"unknown item {", EscapedText(body), "}"});
            return false;
        }
    }
    return true;
}

} // namespace

// *value is written only on success, so a caller's default survives a refused text.
bool ParseScriptNumber(std::string_view text, std::int64_t limit, std::int64_t* value) {
    if (!IsDecimalDigits(text)) {
        return false;
    }
    // Digit by digit, stopping before the value passes the limit (leading zeros add nothing).
    std::int64_t v = 0;
    for (const char ch : text) {
        const int digit = ch - '0';
        // The first test keeps v * 10 from overflowing, the second compares without adding the
        // digit first. With limit 255, "256" reaches v = 25 and stops, as 250 > 255 - 6; "255"
        // passes, as 250 is not above 250.
        if (v > limit / 10 || v * 10 > limit - digit) {
            return false;
        }
        v = v * 10 + digit;
    }
    *value = v;
    return true;
}

// Signs, spaces and the empty text are refused, so ParseScriptNumber can take ch - '0' as 0 to 9
// without another check.
bool IsDecimalDigits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char ch : text) {
        if (ch < '0' || ch > '9') {
            return false;
        }
    }
    return true;
}

// One pass from left to right: each branch either moves i past what it consumed or returns false.
// Keys met between brackets collect in burst and become one item at ']', others become an item at
// once: "a[b{enter}]" gives the keys "a", then "b" and code 13 together. Positions in messages are
// byte offsets from 0, so a multi-byte character before the error counts more than once.
bool ParseKeyScript(std::string_view script, std::vector<ScriptItem>* items, std::string* error) {
    std::size_t i = 0;
    bool inBurst = false;
    std::string burst;
    while (i < script.size()) {
        const char ch = script[i];
        if (ch == '[') {
            if (inBurst) {
                *error =
                    Join({"a burst cannot contain '[' (use {lb}) at position ", std::to_string(i)});
                return false;
            }
            inBurst = true;
            burst.clear();
            ++i;
        } else if (ch == ']') {
            if (!inBurst) {
                *error = Join({"']' without '[' (use {rb}) at position ", std::to_string(i)});
                return false;
            }
            inBurst = false;
            // "[]" is accepted and adds no item, so no Keys item with empty keys arises.
            if (!burst.empty()) {
                items->push_back(ScriptItem{ItemKind::Keys, burst, 0, {}});
            }
            ++i;
        } else if (ch == '{') {
            // The first '}' ends the item, so no body or file name can contain one. Brackets
            // inside the braces belong to the body and neither open nor close a burst.
            const std::size_t close = script.find('}', i);
            if (close == std::string_view::npos) {
                *error = Join({"'{' without '}' at position ", std::to_string(i)});
                return false;
            }
            std::string keys;
            ScriptItem item;
            bool isKey = false;
            if (!ParseBraced(script.substr(i + 1, close - i - 1), &keys, &item, &isKey, error)) {
                return false;
            }
            if (isKey) {
                if (inBurst) {
                    burst += keys;
                } else {
                    items->push_back(ScriptItem{ItemKind::Keys, keys, 0, {}});
                }
            } else {
                // A burst becomes a single Keys item, which has no place for a pause or a file
                // between its keys.
                if (inBurst) {
                    *error = Join({"{", EscapedText(script.substr(i + 1, close - i - 1)),
                                   "} cannot stand inside a burst"});
                    return false;
                }
                items->push_back(item);
            }
            i = close + 1;
        } else if (ch == '}') {
            *error = Join({"'}' without '{' (use {rc}) at position ", std::to_string(i)});
            return false;
        } else {
            // One character, possibly a multi-byte UTF-8 one: typed as its code page 437 byte.
            const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(ch));
            // The result must be exactly one byte, because one character of the script stands for
            // one key.
            const auto cp437 = Utf8ToCp437(script.substr(i, length));
            if (!cp437 || cp437->size() != 1) {
                *error = Join({"the character at position ", std::to_string(i),
                               " is not a key of code page 437"});
                return false;
            }
            if (inBurst) {
                burst += *cp437;
            } else {
                items->push_back(ScriptItem{ItemKind::Keys, *cp437, 0, {}});
            }
            // Stepping over the whole sequence keeps its later bytes from being read as characters
            // of their own.
            i += length;
        }
    }
    // The keys of an unclosed burst never reach *items, though the items before it are already
    // there.
    if (inBurst) {
        *error = "'[' without ']'";
        return false;
    }
    return true;
}
