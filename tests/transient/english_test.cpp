// The load-step screen in English: headings, key lines, axis labels, the value panel and data
// tables of both variants (one set of symbols: ia and ir for the active and reactive current, J
// for the moment of inertia, wm for the rotor's speed), the blot over the start key line, and
// the layout of every English text before and after runs, in colour and in black-and-white
// mode, against the same runs in German.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/data_tables.h"
#include "platform/graph.h"
#include "support/screen_run.h"
#include "support/text_layout.h"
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
    {LoadStepVariant::Smaller, "Load step below the"},
    {LoadStepVariant::Larger, "Load step above the"},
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
        EXPECT_TRUE(run.Drawn(250, 430, White, "-ir"));
        EXPECT_TRUE(run.Drawn(15, 250, White, "ia"));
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

// The panel's names after a run, from the top (y = 218 to 323, 15 pixels apart), with their
// units, and the tables' names of the same values.
TEST(LoadStepEnglish, ValuePanelAndTablesShareTheSymbols) {
    const ScreenRun run = RunEnglish(LoadStepVariant::Smaller, "++");
    const struct {
        int y;
        const char* name;
        const char* unit;
    } labels[] = {{218, "teta = ", " °"},  {233, "J    = ", " kgm²"}, {248, "ia   = ", " A"},
                  {263, "ir   = ", " A"},  {278, "Up   = ", " V"},    {293, "Ua   = ", " V"},
                  {308, "Mw   = ", " Nm"}, {323, "wm   = ", " 1/s"}};
    for (const auto& label : labels) {
        SCOPED_TRACE(label.name);
        EXPECT_TRUE(run.Drawn(432, label.y, White, label.name));
        EXPECT_TRUE(run.Drawn(530, label.y, White, label.unit));
    }
    const DataTable* values = FindDataTable("werte");
    ASSERT_NE(values, nullptr);
    ASSERT_FALSE(values->rows.empty());
    EXPECT_EQ(values->rows[0][0].text, "Runs");
    EXPECT_EQ(values->rows[0][1].number, 2.0);
    std::vector<std::string> names;
    for (const auto& row : values->rows) {
        names.push_back(row[0].text);
    }
    for (const char* name : {"J", "wm", "ia", "ir", "teta", "Up", "Ua", "Mw"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    for (const char* german : {"tetm", "omm", "iw", "ib"}) {
        EXPECT_EQ(std::find(names.begin(), names.end(), german), names.end()) << german;
    }
    // The end of the run: it stayed in step.
    const auto inStep = std::find(names.begin(), names.end(), "Stayed in step");
    ASSERT_NE(inStep, names.end());
    EXPECT_EQ(values->rows[static_cast<std::size_t>(inStep - names.begin())][1].text, "yes");
    EXPECT_NE(std::find(names.begin(), names.end(), "Largest |teta| of the run"), names.end());
    const DataTable* trajectory = FindDataTable("verlauf");
    ASSERT_NE(trajectory, nullptr);
    EXPECT_EQ(trajectory->header,
              (std::vector<std::string>{"Run", "t [s]", "if", "id", "iq", "wm [1/s]", "teta [°]",
                                        "ia [A]", "ir [A]", "Mel [Nm]"}));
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
            }
        }
    }
}

TEST(LoadStepEnglish, TextTableHasItsEnglishColumn) {
    ExpectEnglishColumn(LoadStepScreenTexts());
}

} // namespace
