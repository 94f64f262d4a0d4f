// The session's language: one value, set at start-up.
#include "platform/language.h"

#include <cstdlib>

#include "platform/error_text.h"

namespace {

// reset() assigns a default-built state, so the initializer of language is the one place that sets
// the starting value.
struct LanguageState {
    Language language = Language::German;
    void reset() { *this = {}; }
};
LanguageState state;

// The position is the numeric value of Language, which ParseLanguage casts back: "en" at 1 gives
// English. Keep both orders the same.
constexpr std::array<std::string_view, LanguageCount> Codes = {"de", "en"};

} // namespace

Language CurrentLanguage() {
    return state.language;
}

void SetLanguage(Language language) {
    state.language = language;
}

void ResetLanguage() {
    state.reset();
}

std::string_view Tr(const Phrase& phrase) {
    // The language is looked up at each call, so a view fetched before SetLanguage keeps the
    // earlier wording.
    return phrase.text[static_cast<std::size_t>(state.language)];
}

Language LanguageOfNumber(int number) {
    if (number < 0 || static_cast<std::size_t>(number) >= LanguageCount) {
        return Language::German;
    }
    return static_cast<Language>(number);
}

bool ParseLanguage(std::string_view code, Language* language) {
    for (std::size_t i = 0; i < Codes.size(); ++i) {
        if (code == Codes[i]) {
            *language = static_cast<Language>(i);
            return true;
        }
    }
    return false;
}

bool ChooseStartLanguage(const char* option, Language* language, std::string* error) {
    const char* value = option;
    std::string_view source = "--lang";
    // Only a null option falls back to the environment. An empty one counts as given and is
    // refused, as is an empty variable.
    if (value == nullptr) {
        value = std::getenv("KELVANOR_LANG");
        source = "KELVANOR_LANG";
    }
    if (value == nullptr) {
        *language = Language::German;
        return true;
    }
    if (ParseLanguage(value, language)) {
        return true;
    }
    *error = std::string(source) + " '" + EscapedText(value) + "' names no language: use " +
             std::string(LanguageChoices);
    return false;
}
