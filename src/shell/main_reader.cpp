// kelvanor-reader.wasm: the page's machine data reader, a WebAssembly module of its own that
// the page starts only when it is given machine data (a link's #data= part, a file chosen or
// dropped). It holds the TOML reader with its value checks, the larger part of reading data,
// which the page's program then need not carry nor the page compile before its first picture.
// It reads the text (or a compact link part) as kelvanor --data reads a file and hands over either
// the reader's message or the values read as a row of numbers (session/machine_data_numbers.h); the
// program puts them in force after running the screens' checks (shell/machine_checks.h).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/language.h"
#include "session/machine_data.h"
#include "session/machine_data_link.h"
#include "session/machine_data_numbers.h"

namespace {

struct ReaderState {
    std::string input;   // the text, then the name its messages give it
    std::string message; // the reader's message when it refused the text
    std::string title;
    std::vector<Real> numbers;
    void reset() { *this = ReaderState{}; }
} reader;

} // namespace

extern "C" {

// Room for the text and the name, one after the other (size bytes); the page writes them there.
char* kv_reader_input(int size) {
    reader.reset();
    reader.input.assign(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    return reader.input.data();
}

// Reads the input's first textSize bytes as TOML text that names itself by the nameSize bytes
// after them, with messages in the language (0 German, 1 English): 1 when it takes the data
// (title and numbers below), 0 when it refuses it (the message below).
int kv_reader_read(int textSize, int nameSize, int language) {
    SetLanguage(LanguageOfNumber(language));
    const std::string_view input(reader.input);
    const std::string_view text = input.substr(0, static_cast<std::size_t>(textSize));
    const std::string_view name = input.substr(text.size(), static_cast<std::size_t>(nameSize));
    MachineData data;
    if (!ParseMachineData(text, name, &data, &reader.message)) {
        return 0;
    }
    reader.title = data.Title;
    reader.numbers = MachineDataNumbers(data);
    return 1;
}

// The same for a compact link part (session/machine_data_link.h: the text after #d=) in place
// of the TOML text: a part cut short or changed is refused with "Der Link ist unvollständig" /
// "The link is incomplete", else the TOML text it stands for is read as above.
int kv_reader_read_link(int partSize, int nameSize, int language) {
    SetLanguage(language == 1 ? Language::English : Language::German);
    const std::string_view input(reader.input);
    const std::string_view part = input.substr(0, static_cast<std::size_t>(partSize));
    const std::string_view name = input.substr(part.size(), static_cast<std::size_t>(nameSize));
    std::string toml;
    MachineData data;
    if (!MachineDataLinkToml(part, &toml, &reader.message) ||
        !ParseMachineData(toml, name, &data, &reader.message)) {
        return 0;
    }
    reader.title = data.Title;
    reader.numbers = MachineDataNumbers(data);
    return 1;
}

// The message and the title in UTF-8, and their lengths in bytes.
const char* kv_reader_message() {
    return reader.message.data();
}

int kv_reader_message_size() {
    return static_cast<int>(reader.message.size());
}

const char* kv_reader_title() {
    return reader.title.data();
}

int kv_reader_title_size() {
    return static_cast<int>(reader.title.size());
}

const Real* kv_reader_numbers() {
    return reader.numbers.data();
}

int kv_reader_number_count() {
    return static_cast<int>(reader.numbers.size());
}

} // extern "C"
