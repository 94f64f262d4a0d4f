// The language of every text a person reads, and the tables that hold each text in every
// language side by side. A screen or module keeps one TextTable beside the code that draws it;
// the German column is the program's original wording, byte for byte, so that the German
// screens stay what they are. The language is chosen once at start-up (command line,
// environment or the page's address) and then only read.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

enum class Language { German, English };
inline constexpr std::size_t LanguageCount = 2;

// One text in every language, indexed by Language.
struct Phrase {
    std::array<std::string_view, LanguageCount> text{};
};

// The language in force (German until SetLanguage).
Language CurrentLanguage();
void SetLanguage(Language language);
// Back to German.
void ResetLanguage();

// The phrase's text in the language in force.
std::string_view Tr(const Phrase& phrase);

// The language of its number in the order of Language (0 German, 1 English), as the page passes
// its choice; German for a number that names none.
Language LanguageOfNumber(int number);

// "de" and "en"; anything else is refused (false, *language unchanged).
bool ParseLanguage(std::string_view code, Language* language);
// The message for a refused language code, naming the two languages ("... de or en").
inline constexpr std::string_view LanguageChoices = "de (German) or en (English)";

// The language a program starts in: the --lang option's value where one was given (option not
// null), else the environment variable KELVANOR_LANG where it is set, else German. The desktop
// locale is not consulted. False and *error ("--lang ... : use de (German) or en (English)")
// when the value names no language.
bool ChooseStartLanguage(const char* option, Language* language, std::string* error);

// Never defined: a table that calls one of them in its constant evaluation does not compile,
// and the name says why.
void TextTableNeedsOneRowPerId();
void TextTableRowsFollowTheIds();

// A module's texts: one row per value of the enumeration Id (which ends with Count), in the
// enumeration's order, each with its German and its English form. Rows out of order, missing
// or doubled do not compile. texts(Id::X) gives the text in the language in force.
template <typename Id> class TextTable {
  public:
    struct Row {
        Id id;
        std::string_view german;
        std::string_view english;
    };
    static constexpr std::size_t Size = static_cast<std::size_t>(Id::Count);

    consteval TextTable(std::initializer_list<Row> rows) {
        if (rows.size() != Size) {
            TextTableNeedsOneRowPerId();
        }
        std::size_t index = 0;
        for (const Row& row : rows) {
            if (static_cast<std::size_t>(row.id) != index) {
                TextTableRowsFollowTheIds();
            }
            phrases_[index] = Phrase{{row.german, row.english}};
            ++index;
        }
    }

    std::string_view operator()(Id id) const { return Tr(phrases_[static_cast<std::size_t>(id)]); }
    const Phrase& operator[](Id id) const { return phrases_[static_cast<std::size_t>(id)]; }
    std::span<const Phrase> Rows() const { return phrases_; }

  private:
    std::array<Phrase, Size> phrases_{};
};

// A table's rows under a name, for the checks that walk every table of the program.
struct NamedTextTable {
    std::string_view name;
    std::span<const Phrase> rows;
};
