// Reads a winding data file: line 1 skipped, 25 upper-layer codes, 25 lower-layer
// codes (slot 25 repeating slot 1 in each), the title line and an English caption on the line
// after it. The file is read whole and closed at once; the data set stays the current one until
// the next read. Relies on the platform's small-file input and its code page 437
// conversions for the messages; leaves nothing open behind.
#include "winding/winding_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <numbers>
#include <system_error>
#include <utility>

#include "platform/error_text.h"
#include "platform/file_input.h"
#include "platform/language.h"
#include "platform/text.h"

#ifndef KV_DATA_DIR
#define KV_DATA_DIR ""
#endif
// The installed data folder seen from the installed bin folder.
#ifndef KV_DATA_DIR_FROM_BIN
#define KV_DATA_DIR_FROM_BIN "../share/kelvanor"
#endif

namespace {

// The data set read last, or after a failed read all zero with the problem.
WindingData winding;

} // namespace

void WindingData::reset() {
    LayerA.fill(0.0);
    LayerB.fill(0.0);
    DataSetTitle.clear();
    EnglishTitle.clear();
    DirectionA.fill(0.0);
    DirectionB.fill(0.0);
    PhaseA.fill(0.0);
    PhaseB.fill(0.0);
    FillColorA.fill(0);
    FillColorB.fill(0);
    Problem.clear();
}

const WindingData& CurrentWinding() {
    return winding;
}

namespace {

// The messages of a failed read, German and English; "{}" stands for the name, number or text
// that Fill puts in its place.
enum class Txt {
    Place,
    EndsBeforeNumber,
    NumberExpected,
    NumberTooLarge,
    NotFound,
    BrokenLink,
    NoPermission,
    Directory,
    Fifo,
    Device,
    Socket,
    OtherKind,
    TooLargeOf,
    TooLarge,
    ReadError,
    SearchedAnd,
    SearchedCurrentFolder,
    SearchedFolder,
    NotFoundSearched,
    Utf16,
    SlotRepeatDiffers,
    UpperLayer,
    LowerLayer,
    Count
};

constexpr TextTable<Txt> Texts = {
    {Txt::Place, "{}, Zeile {}: ", "{}, line {}: "},
    {Txt::EndsBeforeNumber, "{}: Datei endet vor der {}. Zahl ({} Zahlen erwartet)",
     "{}: file ends before number {} ({} numbers expected)"},
    {Txt::NumberExpected, "Zahl erwartet, gefunden \"{}\"", "number expected, found \"{}\""},
    {Txt::NumberTooLarge, "Zahl zu groß: \"{}\"", "number too large: \"{}\""},
    {Txt::NotFound, "Datei nicht gefunden", "file not found"},
    {Txt::BrokenLink, "ist ein Verweis auf eine fehlende Datei", "is a link to a missing file"},
    {Txt::NoPermission, "nicht lesbar (keine Leseberechtigung)",
     "not readable (no read permission)"},
    {Txt::Directory, "ist ein Ordner, keine Datei", "is a folder, not a file"},
    {Txt::Fifo, "ist eine Pipe (FIFO), keine Datei", "is a pipe (FIFO), not a file"},
    {Txt::Device, "ist ein Gerät, keine Datei", "is a device, not a file"},
    {Txt::Socket, "ist ein Socket, keine Datei", "is a socket, not a file"},
    {Txt::OtherKind, "ist keine gewöhnliche Datei", "is not a regular file"},
    {Txt::TooLargeOf, "zu groß ({} Bytes, höchstens {})", "too large ({} bytes, at most {})"},
    {Txt::TooLarge, "zu groß (mehr als {} Bytes)", "too large (more than {} bytes)"},
    {Txt::ReadError, "nicht lesbar (Systemfehler {})", "not readable (system error {})"},
    {Txt::SearchedAnd, " und ", " and "},
    {Txt::SearchedCurrentFolder, "im aktuellen Verzeichnis", "in the current folder"},
    {Txt::SearchedFolder, "in {}", "in {}"},
    {Txt::NotFoundSearched, "{}: Datei nicht gefunden\n(gesucht {})",
     "{}: file not found\n(searched {})"},
    {Txt::Utf16, "{}: Text in UTF-16; erwartet ein Byte je Zeichen (Codepage 437)",
     "{}: text in UTF-16; one byte per character expected (code page 437)"},
    {Txt::SlotRepeatDiffers, "Nut 25 wiederholt Nut 1, hier aber {} {} statt {}",
     "slot 25 repeats slot 1, but here {} {} instead of {}"},
    {Txt::UpperLayer, "Oberschicht", "top layer"},
    {Txt::LowerLayer, "Unterschicht", "bottom layer"},
};

// The message with every "{}" replaced by the next of the values, in order.
std::string Fill(Txt id, std::initializer_list<std::string> values) {
    const std::string_view pattern = Texts(id);
    std::string text;
    std::size_t from = 0;
    for (const std::string& value : values) {
        const std::size_t at = pattern.find("{}", from);
        if (at == std::string_view::npos) {
            break;
        }
        text.append(pattern.substr(from, at - from));
        text += value;
        from = at + 2;
    }
    text.append(pattern.substr(from));
    return text;
}

constexpr char EndOfFileByte = '\x1A';
constexpr int NumbersPerLayer = SlotPlaces;
constexpr int NumberCount = 2 * NumbersPerLayer;
constexpr std::size_t ShownTokenLength = 20;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}
bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// A path as the console shows it: control characters and malformed UTF-8 as escapes; then
// UTF-8 that has a code page 437 form stays, anything else has its non-ASCII bytes replaced by
// '?'.
std::string Printable(std::string_view utf8) {
    std::string escaped = EscapedText(utf8);
    if (Utf8ToCp437(escaped)) {
        return escaped;
    }
    std::string out;
    for (const char c : escaped) {
        const auto byte = static_cast<unsigned char>(c);
        out += (byte >= 0x20 && byte < 0x7F) ? c : '?';
    }
    return out;
}

// Converts a token already checked to be a real number; false when it lies beyond the range of
// Real (*value is then unset).
bool ConvertReal(std::string_view token, Real* value) {
#if defined(__cpp_lib_to_chars)
    // from_chars takes no leading '+' and reads independently of the locale.
    const std::size_t start = token[0] == '+' ? 1 : 0;
    const auto result = std::from_chars(token.data() + start, token.data() + token.size(), *value);
    return result.ec != std::errc::result_out_of_range;
#else
    // Where the library lacks floating-point from_chars: strtod, which the program's "C" locale
    // reads with a decimal point; the token is short and checked, so the copy is cheap.
    const std::string text(token);
    errno = 0;
    const double converted = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE && (converted == 0.0 || std::isinf(converted))) {
        return false;
    }
    *value = converted;
    return true;
#endif
}

// A strict real number: optional sign, digits, optional decimals, optional exponent; the whole
// token must be used. Gives false for anything else.
bool ParseReal(std::string_view token, Real* value) {
    std::size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        ++i;
    }
    const std::size_t digitsStart = i;
    while (i < token.size() && IsDigit(token[i])) {
        ++i;
    }
    if (i == digitsStart) {
        return false;
    }
    if (i < token.size() && token[i] == '.') {
        ++i;
        while (i < token.size() && IsDigit(token[i])) {
            ++i;
        }
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
            ++i;
        }
        const std::size_t exponentStart = i;
        while (i < token.size() && IsDigit(token[i])) {
            ++i;
        }
        if (i == exponentStart) {
            return false;
        }
    }
    if (i != token.size()) {
        return false;
    }
    if (!ConvertReal(token, value)) {
        // Beyond the double range: a negative exponent means a value too small to hold.
        const std::size_t e = token.find_first_of("eE");
        const bool underflow = e != std::string_view::npos && token[e + 1] == '-';
        *value = underflow ? 0.0 : HUGE_VAL;
    }
    return true;
}

// A cursor over the file's bytes (cut at the first 1A) that counts lines; CR LF, CR and LF
// each end one line.
struct TextReader {
    std::string_view text;
    std::string_view shownName; // the file's name as messages show it
    std::size_t pos = 0;
    int line = 1;
    std::string problem = {};
    std::string_view token = {}; // the number read last, as written
    int tokenLine = 0;           // and the line it stands on

    bool AtEnd() const { return pos >= text.size(); }

    // Moves past one line end at pos.
    void PassLineEnd() {
        if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
            ++pos;
        }
        ++pos;
        ++line;
    }

    void SkipLine() {
        while (!AtEnd() && !IsLineEnd(text[pos])) {
            ++pos;
        }
        if (!AtEnd()) {
            PassLineEnd();
        }
    }

    // Whether the rest of the current line, after blanks, begins with a number.
    bool NumberFollowsOnLine() const {
        std::size_t i = pos;
        while (i < text.size() && IsBlank(text[i])) {
            ++i;
        }
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        return i < text.size() && IsDigit(text[i]);
    }

    std::string Place() const {
        return Fill(Txt::Place, {std::string(shownName), std::to_string(line)});
    }

    // The token as the student wrote it, shortened; every byte outside printable ASCII (a
    // control byte, a code page 437 letter, a byte of another encoding) is shown as \xHH, so
    // that the message names exactly what stands in the file.
    static std::string ShownToken(std::string_view token) {
        std::string shown;
        for (const char c : token.substr(0, ShownTokenLength)) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && byte < 0x7F) {
                shown += c;
            } else {
                char escape[5];
                std::snprintf(escape, sizeof escape, "\\x%02X", byte);
                shown += escape;
            }
        }
        if (token.size() > ShownTokenLength) {
            shown += "...";
        }
        return shown;
    }

    // Reads number `index` (1-based) into value; false with the problem set when the file ends
    // first or the text there is not a number.
    bool ReadNumber(int index, Real* value) {
        while (!AtEnd() && (IsBlank(text[pos]) || IsLineEnd(text[pos]))) {
            if (IsLineEnd(text[pos])) {
                PassLineEnd();
            } else {
                ++pos;
            }
        }
        if (AtEnd()) {
            problem = Fill(Txt::EndsBeforeNumber, {std::string(shownName), std::to_string(index),
                                                   std::to_string(NumberCount)});
            return false;
        }
        const std::size_t start = pos;
        while (!AtEnd() && !IsBlank(text[pos]) && !IsLineEnd(text[pos])) {
            ++pos;
        }
        token = text.substr(start, pos - start);
        tokenLine = line;
        if (!ParseReal(token, value)) {
            problem = Place() + Fill(Txt::NumberExpected, {ShownToken(token)});
            return false;
        }
        // A code whose phase angle (|v| - 1) * 2 pi / 3 overflows could not be drawn.
        const Real phase = (std::fabs(*value) - 1.0) * 2.0 * std::numbers::pi / 3.0;
        if (!std::isfinite(*value) || !std::isfinite(phase)) {
            problem = Place() + Fill(Txt::NumberTooLarge, {ShownToken(token)});
            return false;
        }
        return true;
    }

    // The rest of the line, at most TitleMaxLength bytes of it; pos is left at its end.
    std::string ReadTitle() {
        const std::size_t start = pos;
        while (!AtEnd() && !IsLineEnd(text[pos])) {
            ++pos;
        }
        return std::string(text.substr(start, std::min<std::size_t>(pos - start, TitleMaxLength)));
    }

    // After the title: the English caption when the next line begins with the mark, else empty.
    std::string ReadEnglishTitle() {
        if (AtEnd()) {
            return {};
        }
        PassLineEnd();
        if (!text.substr(pos).starts_with(EnglishTitleMark)) {
            return {};
        }
        pos += EnglishTitleMark.size();
        while (!AtEnd() && IsBlank(text[pos])) {
            ++pos;
        }
        return ReadTitle();
    }
};

// Text of two bytes per character: a UTF-16 byte order mark, or a NUL in every other byte of
// the file's start while the bytes between are not NUL.
bool LooksLikeUtf16(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        return true;
    }
    const std::size_t n = std::min<std::size_t>(bytes.size(), 256) & ~std::size_t{1};
    if (n < 2) {
        return false;
    }
    std::size_t evenNuls = 0;
    std::size_t oddNuls = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (bytes[i] == '\0') {
            ++(i % 2 == 0 ? evenNuls : oddNuls);
        }
    }
    return (oddNuls == n / 2 && evenNuls == 0) || (evenNuls == n / 2 && oddNuls == 0);
}

// Why a path found in a search folder gave no winding data, after the shown name and ": ".
std::string InputProblem(const FileInput& input) {
    switch (input.status) {
    case FileInputStatus::Read:
    case FileInputStatus::Missing:
        return Fill(Txt::NotFound, {});
    case FileInputStatus::BrokenLink:
        return Fill(Txt::BrokenLink, {});
    case FileInputStatus::NoPermission:
        return Fill(Txt::NoPermission, {});
    case FileInputStatus::Directory:
        return Fill(Txt::Directory, {});
    case FileInputStatus::Fifo:
        return Fill(Txt::Fifo, {});
    case FileInputStatus::Device:
        return Fill(Txt::Device, {});
    case FileInputStatus::Socket:
        return Fill(Txt::Socket, {});
    case FileInputStatus::OtherKind:
        return Fill(Txt::OtherKind, {});
    case FileInputStatus::TooLarge:
        return input.size > 0 ? Fill(Txt::TooLargeOf, {std::to_string(input.size),
                                                       std::to_string(WindingFileMaxBytes)})
                              : Fill(Txt::TooLarge, {std::to_string(WindingFileMaxBytes)});
    case FileInputStatus::ReadError:
        break;
    }
    return Fill(Txt::ReadError, {std::to_string(input.errorNumber)});
}

// Direction factor, phase angle and fill colour of every slot place.
void DeriveSlotValues() {
    const auto direction = [](Real v) { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); };
    const auto phase = [](Real v) { return (std::fabs(v) - 1.0) * 2.0 * std::numbers::pi / 3.0; };
    for (int i = 1; i <= SlotPlaces; ++i) {
        winding.DirectionA[i] = direction(winding.LayerA[i]);
        winding.DirectionB[i] = direction(winding.LayerB[i]);
        winding.PhaseA[i] = phase(winding.LayerA[i]);
        winding.PhaseB[i] = phase(winding.LayerB[i]);
    }
    for (int i = 1; i <= SlotCount; ++i) {
        winding.FillColorA[i] = CodeFillColor(winding.LayerA[i]);
        winding.FillColorB[i] = CodeFillColor(winding.LayerB[i]);
    }
}

bool Fail(std::string problem) {
    winding.reset();
    winding.Problem = std::move(problem);
    return false;
}

} // namespace

NamedTextTable WindingFileTexts() {
    return {"winding_file", Texts.Rows()};
}

// The reader takes the language from the platform itself, as the session's settings do: it is
// built on the platform alone for its fuzz target.
const std::string& DataSetCaption() {
    return CurrentLanguage() == Language::English && !winding.EnglishTitle.empty()
               ? winding.EnglishTitle
               : winding.DataSetTitle;
}

int CodeFillColor(Real code) {
    if (code == 0.0) {
        return 0;
    }
    if (code == 1.0 || code == -1.0) {
        return 14;
    }
    if (code == 2.0 || code == -2.0) {
        return 12;
    }
    if (code == 3.0 || code == -3.0) {
        return 11;
    }
    return InvalidCodeColor;
}

std::vector<std::string> WindingDataFolders() {
    std::vector<std::string> folders = {""};
    const auto add = [&folders](const std::filesystem::path& folder) {
        const std::string normal = folder.lexically_normal().string();
        if (!normal.empty() && std::find(folders.begin(), folders.end(), normal) == folders.end()) {
            folders.push_back(normal);
        }
    };
    const std::string exeFolder = ExecutableFolder();
    if (!exeFolder.empty()) {
        add(std::filesystem::path(exeFolder) / KV_DATA_DIR_FROM_BIN);
    }
    add(KV_DATA_DIR);
    return folders;
}

bool ReadWindingFile(std::string_view fileName) {
    return ReadWindingFileFrom(fileName, WindingDataFolders());
}

bool ReadWindingFileFrom(std::string_view fileName, const std::vector<std::string>& folders) {
    winding.reset();
    const std::string name(fileName);
    const bool plainName = name.find('/') == std::string::npos;
    std::vector<std::string> searched;
    if (plainName) {
        searched = folders;
    } else {
        searched = {""};
    }
    FileInput input;
    std::string shownName = Printable(name);
    for (const std::string& folder : searched) {
        const std::string path = folder.empty() ? name : folder + "/" + name;
        input = ReadSmallFile(path, WindingFileMaxBytes);
        if (input.status != FileInputStatus::Missing) {
            shownName = Printable(path);
            break;
        }
    }
    if (input.status == FileInputStatus::Missing) {
        std::string where;
        for (std::size_t i = 0; i < searched.size(); ++i) {
            where += i == 0 ? "" : (i + 1 == searched.size() ? Fill(Txt::SearchedAnd, {}) : ", ");
            where += searched[i].empty() ? Fill(Txt::SearchedCurrentFolder, {})
                                         : Fill(Txt::SearchedFolder, {Printable(searched[i])});
        }
        return Fail(Fill(Txt::NotFoundSearched, {shownName, where}));
    }
    if (input.status != FileInputStatus::Read) {
        return Fail(shownName + ": " + InputProblem(input));
    }
    std::string& bytes = input.bytes;
    if (LooksLikeUtf16(bytes)) {
        return Fail(Fill(Txt::Utf16, {shownName}));
    }
    const std::size_t endMark = bytes.find(EndOfFileByte);
    if (endMark != std::string::npos) {
        bytes.resize(endMark);
    }

    TextReader reader{bytes, shownName, 0, 1, {}, {}, 0};
    reader.SkipLine();
    std::string_view slotOneToken;
    for (int n = 1; n <= NumberCount; ++n) {
        const int slot = (n - 1) % NumbersPerLayer + 1;
        const bool upper = n <= NumbersPerLayer;
        SlotArray& layer = upper ? winding.LayerA : winding.LayerB;
        if (!reader.ReadNumber(n, &layer[slot])) {
            return Fail(reader.problem);
        }
        // Slot 25 is slot 1 again, seen from the right end of the strip; a file that gives it
        // another code would close the curves with a slot that is not there.
        if (slot == 1) {
            slotOneToken = reader.token;
        } else if (slot == SlotPlaces && layer[slot] != layer[1]) {
            return Fail(
                Fill(Txt::Place, {shownName, std::to_string(reader.tokenLine)}) +
                Fill(Txt::SlotRepeatDiffers,
                     {Fill(upper ? Txt::UpperLayer : Txt::LowerLayer, {}),
                      TextReader::ShownToken(reader.token), TextReader::ShownToken(slotOneToken)}));
        }
        // Both layers may stand on one line: the rest of the 25th number's line is skipped only
        // when it holds no further number.
        const bool layerEnd = n == NumbersPerLayer && !reader.NumberFollowsOnLine();
        if (layerEnd || n == NumberCount) {
            reader.SkipLine();
        }
    }
    winding.DataSetTitle = reader.ReadTitle();
    winding.EnglishTitle = reader.ReadEnglishTitle();
    DeriveSlotValues();
    return true;
}
