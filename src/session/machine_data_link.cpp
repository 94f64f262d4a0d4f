// The compact form of the page's data links: the entries of the values that differ from the
// built-in data, the base64url and CRC-32 it is written with, and the TOML text read back.
#include "session/machine_data_link.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

enum class Txt { Incomplete, Count };
constexpr TextTable<Txt> Texts = {
    {Txt::Incomplete, "Der Link ist unvollständig", "The link is incomplete"},
};

// Entries name their value by position alone, so inserting or reordering values in MachineValues()
// gives the letters of existing links another meaning although their check still matches. Such a
// change needs a new version here, which makes the reader refuse the old links.
constexpr std::string_view Version = "1";
constexpr std::string_view Base64Url =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// Six characters of 6 bits hold 36 bits, enough for the 32 of the CRC; five would hold only 30.
constexpr std::size_t CheckLength = 6;

int Base64Value(char c) {
    const std::size_t at = Base64Url.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::uint32_t Crc32(std::string_view text) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : text) {
        // The cast keeps a byte from 0x80 up from being sign-extended where char is signed, which
        // would flip the upper bits of crc too.
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) {
            // 0u minus the lowest bit is a mask of all ones or all zeros, so the polynomial is
            // applied only when a 1 is shifted out.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

// The check of the text: its CRC-32 in six base64url characters, the highest bits first.
std::string CheckText(std::string_view text) {
    const std::uint32_t crc = Crc32(text);
    std::string out;
    // The first step takes only the top two bits (32 - 30), so the first character is one of A to
    // D.
    for (int shift = 30; shift >= 0; shift -= 6) {
        out += Base64Url[(crc >> shift) & 63u];
    }
    return out;
}

std::string Base64UrlEncode(std::string_view bytes) {
    std::string out;
    // Bits already written are never cleared; they move out at the top of the unsigned buffer, and
    // the mask of 63 hides them meanwhile. Only the lowest `bits` bits are still to be written.
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : bytes) {
        buffer = (buffer << 8) | static_cast<unsigned char>(c);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += Base64Url[(buffer >> bits) & 63u];
        }
    }
    // One or two bytes beyond a multiple of three leave 2 or 4 bits, filled up with zeros on the
    // right: "A" (0x41) gives 010000 and 01, the latter becoming 010000, hence "QQ".
    if (bits > 0) {
        out += Base64Url[(buffer << (6 - bits)) & 63u];
    }
    return out;
}

// The bytes of base64url text without padding; false where it is not such text (a length
// that no byte count has, bits left over that are not zero).
bool Base64UrlDecode(std::string_view text, std::string* bytes) {
    // A single character after full groups of four carries 6 bits, too few for a byte.
    if (text.size() % 4 == 1) {
        return false;
    }
    // Bytes are appended as they are decoded, so a refusal further on can leave a partial result
    // in *bytes; callers use it only on true.
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const int value = Base64Value(c);
        if (value < 0) {
            return false;
        }
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            *bytes += static_cast<char>((buffer >> bits) & 0xFFu);
        }
    }
    // Requiring zero bits leaves one spelling per byte string: "QQ" is accepted, while "QR" would
    // give the same byte but ends in 0001 and is refused.
    return (buffer & ((1u << bits) - 1u)) == 0;
}

// A number of a data file in the link's letters.
std::string LinkNumber(Real value) {
    const std::string text = MachineDataNumberText(value);
    std::string out;
    for (const char c : text) {
        // A plus sign is no character of the link form and TomlNumber refuses it, so it becomes a
        // null character that is removed at once: "1e+30" is written 1e30, and "-0.73" is written
        // m0p73.
        out += c == '.' ? 'p' : c == '-' ? 'm' : c == '+' ? '\0' : c;
        if (out.back() == '\0') {
            out.pop_back();
        }
    }
    return out;
}

// A link number as TOML writes it: [-]digits[.digits][e[-]digits] with no leading zero before
// other digits; false for anything else.
bool TomlNumber(std::string_view link, std::string* toml) {
    std::string text;
    for (const char c : link) {
        text += c == 'p' ? '.' : c == 'm' ? '-' : c;
    }
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
        }
        return at - from;
    };
    if (at < text.size() && text[at] == '-') {
        ++at;
    }
    const std::size_t whole = at;
    // digits() must run first, since it moves `at` past the whole part; the length test then sees
    // "05" as two digits and refuses it, while "0p5" stops after the single 0.
    if (digits() == 0 || (text[whole] == '0' && at - whole > 1)) {
        return false;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (digits() == 0) {
            return false;
        }
    }
    if (at < text.size() && text[at] == 'e') {
        ++at;
        if (at < text.size() && text[at] == '-') {
            ++at;
        }
        if (digits() == 0) {
            return false;
        }
    }
    // Whatever the grammar did not consume makes the number invalid, such as the second point of
    // "1p2p3".
    if (at != text.size()) {
        return false;
    }
    *toml = std::move(text);
    return true;
}

// A title as a TOML basic string whatever it holds, so that the reader names what is wrong
// with it: control characters as \u escapes, quotes and backslashes escaped.
std::string QuotedText(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // As a signed char, the bytes of a multi-byte UTF-8 character would be negative and be
        // taken for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            // Room for the backslash, the u, four hex digits and the terminating null, 7 in all.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", byte);
            out += escape;
        } else {
            if (c == '"' || c == '\\') {
                out += '\\';
            }
            out += c;
        }
    }
    return out + '"';
}

// The index of every value in its table and of its table, in the order of MachineValues().
struct ValueIndex {
    const MachineValueInfo* info;
    std::size_t table;
    std::size_t key;
};

// A new table is counted whenever the name changes from one value to the next, so the values of a
// table must stand together in MachineValues(). Writer and reader both number through this
// function, which keeps their letters in agreement.
std::vector<ValueIndex> Indices() {
    std::vector<ValueIndex> indices;
    std::size_t table = 0;
    std::size_t key = 0;
    std::string_view last;
    for (const MachineValueInfo& info : MachineValues()) {
        if (!last.empty() && info.table != last) {
            ++table;
            key = 0;
        }
        last = info.table;
        indices.push_back({&info, table, key++});
    }
    return indices;
}

// Unlike ==, this tells -0.0 from 0.0, so a changed sign of zero is still written to the link.
bool SameBits(Real a, Real b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool Incomplete(std::string* error) {
    *error = std::string(Texts(Txt::Incomplete));
    return false;
}

} // namespace

// Only differing values travel: a key that a file set to its built-in value is left out and counts
// as built in after reading. Built-in data without a title gives the body "1..", followed by a dot
// and the check over that body.
std::string MachineDataLinkPart(const MachineData& data) {
    MachineData copy = data; // the fields are reached through a non-const accessor
    MachineData builtIn = BuiltInMachineData();
    std::string body(Version);
    body += '.';
    for (const ValueIndex& index : Indices()) {
        const MachineValueInfo& info = *index.info;
        const Real* values = info.field(copy);
        const Real* builtInValues = info.field(builtIn);
        bool differs = false;
        for (std::size_t i = 0; i < info.count; ++i) {
            // One differing element is enough to write the whole array, as an entry has no way to
            // name a single element.
            differs = differs || !SameBits(values[i], builtInValues[i]);
        }
        if (!differs) {
            continue;
        }
        // One capital letter per index allows at most 26 tables and 26 keys in a table; the reader
        // refuses anything past Z. The second key of the first table at -0.73 becomes ABm0p73.
        body += static_cast<char>('A' + index.table);
        body += static_cast<char>('A' + index.key);
        for (std::size_t i = 0; i < info.count; ++i) {
            body += i == 0 ? "" : "_";
            body += LinkNumber(values[i]);
        }
    }
    body += '.';
    body += Base64UrlEncode(data.Title);
    return body + '.' + CheckText(body);
}

bool MachineDataLinkToml(std::string_view part, std::string* toml, std::string* error) {
    // The check's alphabet has no dot, so the last dot always separates it from the text it
    // covers.
    const std::size_t lastDot = part.rfind('.');
    if (lastDot == std::string_view::npos || part.size() - lastDot - 1 != CheckLength ||
        part.substr(lastDot + 1) != CheckText(part.substr(0, lastDot))) {
        return Incomplete(error);
    }
    std::array<std::string_view, 3> fields; // version, entries, title
    std::string_view rest = part.substr(0, lastDot);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::size_t dot = rest.find('.');
        // The first two fields must be followed by a dot and the third must not, so exactly three
        // fields pass; each of them may be empty at this point.
        if ((dot == std::string_view::npos) != (i + 1 == fields.size())) {
            return Incomplete(error);
        }
        fields[i] = rest.substr(0, dot);
        rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    }
    std::string title;
    if (fields[0] != Version || !Base64UrlDecode(fields[2], &title)) {
        return Incomplete(error);
    }
    std::string text;
    // The title has to precede the first table header, because TOML assigns a key after a header
    // to that table.
    if (!fields[2].empty()) {
        text += "title = " + QuotedText(title) + "\n";
    }
    const std::vector<ValueIndex> indices = Indices();
    std::string_view entries = fields[1];
    std::string_view table;
    std::size_t next = 0; // entries come in the order of the values, each once
    while (!entries.empty()) {
        if (entries.size() < 3 || entries[0] < 'A' || entries[0] > 'Z' || entries[1] < 'A' ||
            entries[1] > 'Z') {
            return Incomplete(error);
        }
        const auto tableIndex = static_cast<std::size_t>(entries[0] - 'A');
        const auto keyIndex = static_cast<std::size_t>(entries[1] - 'A');
        // Searching from `next` on enforces the order: a repeated or earlier value is not found
        // and the part is refused.
        std::size_t at = next;
        while (at < indices.size() &&
               (indices[at].table != tableIndex || indices[at].key != keyIndex)) {
            ++at;
        }
        if (at == indices.size()) {
            return Incomplete(error);
        }
        next = at + 1;
        entries.remove_prefix(2);
        std::size_t length = 0;
        // Numbers use no capital letters, so the next capital starts the next entry and no
        // separator is needed.
        while (length < entries.size() && !(entries[length] >= 'A' && entries[length] <= 'Z')) {
            ++length;
        }
        const MachineValueInfo& info = *indices[at].info;
        std::string numbers;
        std::string_view list = entries.substr(0, length);
        entries.remove_prefix(length);
        std::size_t count = 0;
        while (true) {
            const std::size_t end = list.find('_');
            std::string number;
            // An entry without a number, or an empty place between two underscores, fails here
            // because TomlNumber wants at least one digit.
            if (!TomlNumber(list.substr(0, end), &number)) {
                return Incomplete(error);
            }
            numbers += count++ == 0 ? "" : ", ";
            numbers += number;
            if (end == std::string_view::npos) {
                break;
            }
            list.remove_prefix(end + 1);
        }
        // The values come in order with each table's together, so every header is written once;
        // TOML forbids defining a table twice.
        if (info.table != table) {
            table = info.table;
            text += "[";
            text += table;
            text += "]\n";
        }
        text += info.key;
        text += " = ";
        // The number of elements is not checked here: several numbers for a single value are still
        // written as an array, which leaves it to the machine data reader to refuse them with its
        // own message.
        text += info.count > 1 || count > 1 ? "[" + numbers + "]" : numbers;
        text += '\n';
    }
    *toml = std::move(text);
    return true;
}

NamedTextTable MachineDataLinkTexts() {
    return {"machine_data_link", Texts.Rows()};
}
