// The load-step screen in English: headings, key lines, axis labels and data tables of both
// variants, the blot over the start key line, and the layout of every English text before and
// after runs, in colour and in black-and-white mode, against the same runs in German.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data_tables.h"
#include "platform/graph.h"
#include "support/english_layout.h"
#include "support/screen_run.h"
#include "transient/load_step_screen.h"

namespace {

RunSettings StepSettings(bool mono, Language language = Language::German) {
    return {.mono = mono, .openGraphics = false, .language = language};
}

ScreenRun RunEnglish(LoadStepVariant variant, const std::string& keys, bool mono = false) {
    return RunScreen([variant] { RunLoadStep(variant); }, keys,
                     StepSettings(mono, Language::English));
}

struct Variant {
    LoadStepVariant variant;
    const char* line2;
};
constexpr Variant Variants[] = {
    {LoadStepVariant::Smaller, "Load step is smaller than the"},
    {LoadStepVariant::Larger, "Load step is larger than the"},
};

TEST(LoadStepEnglish, StartPictureTexts) {
    for (const Variant& v : Variants) {
        SCOPED_TRACE(v.line2);
        const ScreenRun run = RunEnglish(v.variant, "");
        EXPECT_TRUE(run.Drawn(5, 35, Yellow, "Transient response to a load step"));
        EXPECT_TRUE(run.Drawn(5, 55, Yellow, v.line2));
        EXPECT_TRUE(run.Drawn(5, 70, Yellow, "pull-out torque"));
        EXPECT_TRUE(run.Drawn(20, 465, White, "[SPACE] back to the main menu "));
        EXPECT_TRUE(run.Drawn(300, 465, White, "[+] start transient response "));
        EXPECT_TRUE(run.Drawn(250, 430, White, "-ireact"));
        EXPECT_TRUE(run.Drawn(15, 250, White, "iact"));
        EXPECT_TRUE(run.Drawn(5, 3, Yellow, "KELVANOR 2.1"));
    }
}

TEST(LoadStepEnglish, RunBlotsOutTheStartKeysAndShowsTheBackKey) {
    for (const Variant& v : Variants) {
        SCOPED_TRACE(v.line2);
        const ScreenRun run = RunEnglish(v.variant, "+");
        // Both start keys are covered by the black band inside the screen frame; the back key
        // moved up to y = 455.
        EXPECT_EQ(run.CountColour(White, 1, 465, 638, 472), 0);
        EXPECT_TRUE(run.Drawn(20, 455, White, "[SPACE] back to the main menu "));
        EXPECT_EQ(run.TextsStartingWith("█").size(), 1u);
    }
}

TEST(LoadStepEnglish, ValueAndTrajectoryTables) {
    RunEnglish(LoadStepVariant::Smaller, "++");
    const DataTable* values = FindDataTable("werte");
    ASSERT_NE(values, nullptr);
    ASSERT_FALSE(values->rows.empty());
    EXPECT_EQ(values->rows[0][0].text, "Runs");
    EXPECT_EQ(values->rows[0][1].number, 2.0);
    const DataTable* trajectory = FindDataTable("verlauf");
    ASSERT_NE(trajectory, nullptr);
    EXPECT_EQ(trajectory->header,
              (std::vector<std::string>{"Run", "t [s]", "if", "id", "iq", "omm [1/s]", "teta [°]",
                                        "iw [A]", "ib [A]", "Mel [Nm]"}));
}

TEST(LoadStepEnglish, LayoutBeforeAndAfterRuns) {
    for (const bool mono : {false, true}) {
        for (const Variant& v : Variants) {
            for (const std::string walk : {"", "x", "+", "+x+", "+++"}) {
                SCOPED_TRACE(testing::Message()
                             << v.line2 << ", keys \"" << walk << "\" mono " << mono);
                const LanguageRuns runs =
                    RunInBothLanguages([&v] { RunLoadStep(v.variant); }, walk, StepSettings(mono));
                ExpectEnglishLayout(runs);
                ExpectSymbolsInPlace(runs);
            }
        }
    }
}

} // namespace
