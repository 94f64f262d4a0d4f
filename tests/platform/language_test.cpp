// The language setting and its tables: the start language from option and environment, the
// lookup in the language in force.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/language.h"

namespace {

// Count names no text: SampleTexts has rows only for the two enumerators before it, which is why
// the size check below expects 2.
enum class Sample { Exit, Speed, Count };
constexpr TextTable<Sample> SampleTexts = {
    {Sample::Exit, "Ende", "Exit"},
    {Sample::Speed, "Drehzahl ändern", "change speed"},
};

TEST(Language, TablesGiveTheTextOfTheLanguageInForce) {
    // The language in force outlasts a single call, so the test starts from a reset and ends with
    // one; English set here would otherwise still hold for later tests in the same process.
    ResetLanguage();
    EXPECT_EQ(SampleTexts(Sample::Speed), "Drehzahl ändern");
    SetLanguage(Language::English);
    EXPECT_EQ(SampleTexts(Sample::Speed), "change speed");
    // Indexing gives the row itself and Tr picks its text, while the call operator above does both
    // in one step.
    EXPECT_EQ(Tr(SampleTexts[Sample::Exit]), "Exit");
    EXPECT_EQ(SampleTexts.Rows().size(), 2u);
    ResetLanguage();
    EXPECT_EQ(CurrentLanguage(), Language::German);
}

// The page passes its choice as a number; one that names no language is German.
TEST(Language, NumbersNameTheLanguagesInTheirOrder) {
    const struct {
        int number;
        Language language;
    } cases[] = {{0, Language::German},
                 {1, Language::English},
                 {2, Language::German},
                 {-1, Language::German}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(LanguageOfNumber(c.number), c.language);
    }
}

TEST(Language, StartLanguageComesFromTheOptionThenTheEnvironment) {
    // A null pointer means not given, while "" is given and refused. With "de" and "en" both
    // present, the option wins.
    const struct {
        const char* option;
        const char* environment;
        bool ok;
        Language language;
    } cases[] = {
        {nullptr, nullptr, true, Language::German},        {"en", nullptr, true, Language::English},
        {nullptr, "en", true, Language::English},          {"de", "en", true, Language::German},
        {nullptr, "de", true, Language::German},           {"xx", nullptr, false, Language::German},
        {nullptr, "EN", false, Language::German},          {"", nullptr, false, Language::German},
        {nullptr, "de_DE.UTF-8", false, Language::German},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option ? c.option : "-") + " / " +
                     (c.environment ? c.environment : "-"));
        // A null row must clear the variable, or it would see the value set by an earlier row or
        // by the shell that started the tests.
        if (c.environment != nullptr) {
            ::setenv("KELVANOR_LANG", c.environment, 1);
        } else {
            ::unsetenv("KELVANOR_LANG");
        }
        Language language = Language::German;
        std::string error;
        EXPECT_EQ(ChooseStartLanguage(c.option, &language, &error), c.ok);
        // The language is compared only on success; the German in the failing rows is filler.
        if (c.ok) {
            EXPECT_EQ(language, c.language);
        } else {
            EXPECT_NE(error.find("de (German) or en (English)"), std::string::npos) << error;
        }
    }
    ::unsetenv("KELVANOR_LANG");
}

} // namespace
