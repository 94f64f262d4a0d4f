// A light pass over TOML text ahead of the TOML reader: how deeply its tables, keys, arrays and
// inline tables nest, and where each key of a table's own level stands with the text of its
// value. The machine data reader refuses text that nests deeper than any machine data needs
// before the TOML reader, which recurses once per level, meets it, and tells a syntax error in
// a value (a decimal comma, a unit after a number) in the user's words from the pair on the
// error's line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// One key = value at a table's own level (not inside an array or an inline table).
struct TomlPair {
    std::uint32_t line = 0; // the key's line, counted from 1
    // The table header's parts, then the key's, as they stand between their quotes (escapes
    // not read).
    std::vector<std::string_view> path;
    std::string_view value; // the text after '=' and its blanks, to the end of the line
};

struct TomlOutline {
    std::size_t depth = 0;         // the deepest level reached (before the limit was passed)
    std::uint32_t tooDeepLine = 0; // the line where the limit was first passed; 0: never
    std::vector<TomlPair> pairs;   // in the order of the text, up to the line too deep
                                   // (listed only when asked for)
};

// Each part of a table header or a dotted key, each array and each inline table adds a level:
// the value 1 in "[a.b]\nc = [1]" stands on level 4. Strings (all four kinds), comments and the
// byte-order mark are read as TOML reads them; anything that is no TOML is passed over without
// stopping, so that every nesting of the text up to the TOML reader's first error is counted.
// Stops at the first level deeper than depthLimit. Lists the pairs where listPairs is true
// (without them the pass allocates next to nothing).
TomlOutline OutlineToml(std::string_view text, std::size_t depthLimit, bool listPairs);
