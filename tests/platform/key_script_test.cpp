// The key script's numbers: every value up to an item's stated limit, leading zeros allowed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_script.h"

namespace {

// Checks how numbers in a key script are read, at two levels: whole items through ParseKeyScript,
// then bare digits through ParseScriptNumber with the limit passed in. Both tests walk a table
// with rows at a limit and one past it. A number that is too large must be refused, not clipped to
// the limit.
TEST(KeyScriptNumbers, UpToTheirLimitsWithAnyLeadingZeros) {
    const struct {
        const char* script;
        bool valid;
        ItemKind kind;
        // A std::string, not a C string, so that {key:0} can expect one NUL byte, which differs
        // from no keys.
        std::string keys;
        std::int64_t waitMs;
    } cases[] = {
        {"{wait:1000000000000}", true, ItemKind::Wait, "", 1'000'000'000'000},
        {"{wait:1099511627776}", true, ItemKind::Wait, "", MaxScriptWaitMilliseconds},
        {"{wait:00000000000001099511627776}", true, ItemKind::Wait, "", MaxScriptWaitMilliseconds},
        {"{wait:1099511627777}", false, ItemKind::Wait, "", 0},
        {"{wait:99999999999999999999999999}", false, ItemKind::Wait, "", 0},
        {"{wait:0}", true, ItemKind::Wait, "", 0},
        {"{key:0000000000049}", true, ItemKind::Keys, "1", 0},
        {"{key:00000000000000000000255}", true, ItemKind::Keys, "\xff", 0},
        {"{key:000256}", false, ItemKind::Keys, "", 0},
        {"{key:0}", true, ItemKind::Keys, std::string(1, '\0'), 0},
        {"{key:+1}", false, ItemKind::Keys, "", 0},
        {"{key:}", false, ItemKind::Keys, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<ScriptItem> items;
        std::string error;
        ASSERT_EQ(ParseKeyScript(c.script, &items, &error), c.valid) << error;
        if (!c.valid) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        // Ends the test on a wrong count, since items[0] below needs an element.
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].kind, c.kind);
        EXPECT_EQ(items[0].keys, c.keys);
        EXPECT_EQ(items[0].waitMs, c.waitMs);
    }
}

TEST(KeyScriptNumbers, ParseScriptNumberStopsAtTheLimit) {
    const struct {
        const char* text;
        // Inclusive, up to INT64_MAX, where the next number no longer fits the type and must still
        // be refused.
        std::int64_t limit;
        bool valid;
        std::int64_t value;
    } cases[] = {
        {"0", 0, true, 0},
        {"1", 0, false, 0},
        {"000", 0, true, 0},
        {"9", 8, false, 0},
        {"8", 8, true, 8},
        {"0123", 123, true, 123},
        {"124", 123, false, 0},
        {"1073741824", std::int64_t{1} << 30, true, 1 << 30},
        {"1073741825", std::int64_t{1} << 30, false, 0},
        {"9223372036854775807", INT64_MAX, true, INT64_MAX},
        {"9223372036854775808", INT64_MAX, false, 0},
        {"", 10, false, 0},
        {"1a", 10, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::int64_t value = -1;
        EXPECT_EQ(ParseScriptNumber(c.text, c.limit, &value), c.valid);
        // No row expects -1 as a value, so finding it again shows that a refusal leaves the output
        // untouched: "9" with limit 8 gives false and still -1.
        EXPECT_EQ(value, c.valid ? c.value : -1);
    }
}

} // namespace
