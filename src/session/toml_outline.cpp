// The outline of TOML text in one pass over its bytes, with an explicit stack of the arrays and
// inline tables open (no recursion, whatever the text).
#include "session/toml_outline.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// A character that cannot be part of a bare key or a bare value (number, date, true, false).
bool IsStructural(char c) {
    switch (c) {
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case '#':
    case '=':
    case '.':
    case ',':
    case '[':
    case ']':
    case '{':
    case '}':
    case '"':
    case '\'':
        return true;
    default:
        return false;
    }
}

// Where the reader stands: at the start of a line of the document, before a key inside an
// inline table, before a value, or after one (its rest up to a ',', a closing bracket or the
// end of the line).
enum class Expect { Statement, InlineKey, Value, AfterValue };

// An open array ('[') or inline table ('{') and the level of the array or table itself.
struct Open {
    char kind;
    std::size_t level;
};

struct Outliner {
    std::string_view text;
    std::size_t limit;
    bool listPairs;
    std::size_t pos = 0;
    std::uint32_t line = 1;
    TomlOutline outline = {};
    std::vector<Open> open = {};
    std::vector<std::string_view> table = {}; // the header's parts, where pairs are listed
    std::size_t tableLevel = 0;               // its level: its parts, and one more for [[array]]

    bool AtEnd() const { return pos >= text.size(); }
    char At(std::size_t i) const { return i < text.size() ? text[i] : '\0'; }

    // Counts a level reached; false when it passes the limit.
    bool Reach(std::size_t level) {
        if (level > limit) {
            outline.tooDeepLine = line;
            return false;
        }
        if (level > outline.depth) {
            outline.depth = level;
        }
        return true;
    }

    // From a quote at pos past the string's end (or to the end of its line when it has none,
    // or of the text); gives what stands between the quotes. A triple quote opens a multi-line
    // string, whose closing triple may follow up to two quotes of its content; a basic string
    // ("...") passes over what a backslash escapes, a literal one ('...') knows no escapes.
    std::string_view String() {
        const char quote = text[pos];
        const bool basic = quote == '"';
        const bool multiLine = At(pos + 1) == quote && At(pos + 2) == quote;
        pos += multiLine ? 3 : 1;
        const std::size_t start = pos;
        while (!AtEnd()) {
            const char c = text[pos];
            if (basic && c == '\\' && (multiLine || At(pos + 1) != '\n')) {
                ++pos;
                if (!AtEnd()) {
                    line += text[pos] == '\n' ? 1 : 0;
                    ++pos;
                }
                continue;
            }
            if (c == '\n') {
                if (!multiLine) {
                    break; // left for the caller to count
                }
                ++line;
            } else if (c == quote &&
                       (!multiLine || (At(pos + 1) == quote && At(pos + 2) == quote))) {
                if (!multiLine) {
                    const std::string_view content = text.substr(start, pos - start);
                    ++pos;
                    return content;
                }
                std::size_t run = 3;
                while (run < 5 && At(pos + run) == quote) {
                    ++run;
                }
                const std::string_view content = text.substr(start, pos + run - 3 - start);
                pos += run;
                return content;
            }
            ++pos;
        }
        return text.substr(start, pos - start);
    }

    void SkipBlanks() {
        while (!AtEnd() && IsBlank(text[pos])) {
            ++pos;
        }
    }

    // A key of one or more parts joined by dots (blanks around the dots allowed), bare or
    // quoted; stops before what cannot continue it. Gives the number of parts and appends them
    // to *parts where parts is not null.
    std::size_t Key(std::vector<std::string_view>* parts) {
        std::size_t count = 0;
        while (true) {
            SkipBlanks();
            if (AtEnd()) {
                break;
            }
            const char c = text[pos];
            std::string_view part;
            if (c == '"' || c == '\'') {
                part = String();
            } else if (!IsStructural(c)) {
                const std::size_t start = pos;
                while (!AtEnd() && !IsStructural(text[pos])) {
                    ++pos;
                }
                part = text.substr(start, pos - start);
            } else {
                break;
            }
            ++count;
            if (parts != nullptr) {
                parts->push_back(part);
            }
            SkipBlanks();
            if (At(pos) != '.') {
                break;
            }
            ++pos;
        }
        return count;
    }

    // The text from pos to the end of its line.
    std::string_view RestOfLine() const {
        std::size_t end = pos;
        while (end < text.size() && text[end] != '\n') {
            ++end;
        }
        return text.substr(pos, end - pos);
    }

    // [a.b] or [[a.b]] at pos: the table every following pair belongs to.
    bool Header() {
        const bool arrayTable = At(pos + 1) == '[';
        pos += arrayTable ? 2 : 1;
        table.clear();
        tableLevel = Key(listPairs ? &table : nullptr) + (arrayTable ? 1 : 0);
        return Reach(tableLevel);
    }

    // A key and its '=' at pos, on a table's own level or in an inline table of level base;
    // the level of its value through *level, or false when no '=' follows.
    bool KeyOfPair(std::size_t base, bool ownLevel, std::size_t* level) {
        TomlPair pair;
        pair.line = line;
        const bool listed = ownLevel && listPairs;
        if (listed) {
            pair.path = table;
        }
        const std::size_t parts = Key(listed ? &pair.path : nullptr);
        if (At(pos) != '=' || parts == 0) {
            return false;
        }
        ++pos;
        *level = base + parts;
        if (listed) {
            SkipBlanks();
            pair.value = RestOfLine();
            outline.pairs.push_back(std::move(pair));
        }
        return true;
    }

    // A pair begun at pos (KeyOfPair): a value follows where a key and its '=' are there, else
    // the rest is passed over as after a value. False where the value's level ends the outline.
    bool Pair(std::size_t base, bool ownLevel, std::size_t& valueLevel, Expect& expect) {
        if (!KeyOfPair(base, ownLevel, &valueLevel)) {
            expect = Expect::AfterValue;
            return true;
        }
        expect = Expect::Value;
        return Reach(valueLevel);
    }

    void Run() {
        if (text.starts_with("\xEF\xBB\xBF")) {
            pos = 3;
        }
        Expect expect = Expect::Statement;
        std::size_t valueLevel = 0; // the level of the value expected
        while (!AtEnd()) {
            const char c = text[pos];
            if (c == '\n') {
                ++pos;
                ++line;
                if (open.empty()) {
                    expect = Expect::Statement;
                }
                continue;
            }
            if (IsBlank(c)) {
                ++pos;
                continue;
            }
            if (c == '#') {
                while (!AtEnd() && text[pos] != '\n') {
                    ++pos;
                }
                continue;
            }
            switch (expect) {
            case Expect::Statement:
                if (c == '[') {
                    if (!Header()) {
                        return;
                    }
                    expect = Expect::AfterValue;
                } else if (!Pair(tableLevel, true, valueLevel, expect)) {
                    return;
                }
                break;
            case Expect::InlineKey:
                if (c == '}') {
                    ++pos;
                    open.pop_back();
                    expect = Expect::AfterValue;
                } else if (!Pair(open.back().level, false, valueLevel, expect)) {
                    return;
                }
                break;
            case Expect::Value:
                if (c == '[' || c == '{') {
                    ++pos;
                    open.push_back({c, valueLevel});
                    valueLevel = valueLevel + 1;
                    if (c == '[' && !Reach(valueLevel)) {
                        return;
                    }
                    expect = c == '[' ? Expect::Value : Expect::InlineKey;
                } else if (c == ']' && !open.empty() && open.back().kind == '[') {
                    ++pos; // an empty array, or a comma before its end
                    open.pop_back();
                    expect = Expect::AfterValue;
                } else if (c == '"' || c == '\'') {
                    String();
                    expect = Expect::AfterValue;
                } else if (!IsStructural(c) || c == '.') {
                    while (!AtEnd() && (!IsStructural(text[pos]) || text[pos] == '.')) {
                        ++pos;
                    }
                    expect = Expect::AfterValue;
                } else {
                    expect = Expect::AfterValue; // no value: looked at again after it
                }
                break;
            case Expect::AfterValue:
                if (c == '"' || c == '\'') {
                    String();
                } else if (open.empty()) {
                    ++pos; // the rest of a line that the TOML reader refuses
                } else if (c == ',') {
                    ++pos;
                    valueLevel = open.back().level + 1;
                    expect = open.back().kind == '[' ? Expect::Value : Expect::InlineKey;
                } else if ((c == ']' && open.back().kind == '[') ||
                           (c == '}' && open.back().kind == '{')) {
                    ++pos;
                    open.pop_back();
                } else {
                    ++pos;
                }
                break;
            }
        }
    }
};

} // namespace

TomlOutline OutlineToml(std::string_view text, std::size_t depthLimit, bool listPairs) {
    Outliner outliner{text, depthLimit, listPairs};
    outliner.Run();
    return std::move(outliner.outline);
}
