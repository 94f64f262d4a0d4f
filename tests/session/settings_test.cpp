// The session's settings: the colour scheme follows the colour mode, the language and the
// machine data are those in force in their modules, and the reset brings back all start values.
#include <gtest/gtest.h>

#include "platform/language.h"
#include "session/machine_data.h"
#include "session/settings.h"

namespace {

// The settings, the language and the machine data outlive a single test. The reset before gives
// each test the start values, and the one after keeps English or a changed machine from reaching
// later tests in the same process.
class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetSettings(); }
    void TearDown() override { ResetSettings(); }
};

TEST_F(SettingsTest, ColorSchemeFollowsMonoMode) {
    struct Row {
        bool mono;
        int expected[8];
    };
    // The eight numbers stand in the order of the array actual below. Black-and-white changes
    // three of them: the title text goes from 14 to 15, the status panel from 1 to 8 and the title
    // bar from 4 to 8.
    const Row rows[] = {{false, {15, 14, 0, 0, 0, 1, 4, 15}}, {true, {15, 15, 0, 0, 0, 8, 8, 15}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mono ? "black-and-white" : "colour");
        SetMonoMode(row.mono);
        EXPECT_EQ(Settings().MonoMode, row.mono);
        const ColorSchemeColors& c = Settings().ColorScheme;
        const int actual[8] = {c.FrameColor,  c.TitleTextColor,   c.PanelColor1,   c.PanelColor2,
                               c.PanelColor3, c.StatusPanelColor, c.TitleBarColor, c.DiagramColor};
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(actual[i], row.expected[i]) << "field " << i;
        }
    }
    // Mono mode is on before the reset, so the reset has something to undo: the title text must go
    // back from 15 to 14.
    SetMonoMode(true);
    ResetColorScheme();
    EXPECT_FALSE(Settings().MonoMode);
    EXPECT_EQ(Settings().ColorScheme.TitleTextColor, 14);
}

TEST_F(SettingsTest, LanguageAndDataAreThoseInForce) {
    EXPECT_EQ(Settings().language(), Language::German);
    EXPECT_EQ(Settings().machineData(), BuiltInMachineData());
    // Language and data are changed through their own functions, not through Settings(), which
    // must still report the new values.
    SetLanguage(Language::English);
    MachineData data = BuiltInMachineData();
    // One changed field is enough to tell this copy from the built-in data.
    data.Title = "Eigene Maschine";
    SetMachineData(data);
    EXPECT_EQ(Settings().language(), Language::English);
    EXPECT_EQ(Settings().machineData().Title, "Eigene Maschine");
    // The colour mode leaves both alone.
    ResetColorScheme();
    EXPECT_EQ(Settings().language(), Language::English);
    EXPECT_EQ(Settings().machineData().Title, "Eigene Maschine");
}

TEST_F(SettingsTest, ResetBringsBackEveryStartValue) {
    // Colour mode, language and data are first moved off their start values, since a reset of
    // untouched settings would prove nothing. The status panel is 8 in mono mode, so the 1 below
    // shows that the colours came back too.
    SetMonoMode(true);
    SetLanguage(Language::English);
    MachineData data = BuiltInMachineData();
    data.Title = "Eigene Maschine";
    SetMachineData(data);
    ResetSettings();
    EXPECT_FALSE(Settings().MonoMode);
    EXPECT_EQ(Settings().ColorScheme.StatusPanelColor, 1);
    EXPECT_EQ(Settings().language(), Language::German);
    EXPECT_EQ(Settings().machineData(), BuiltInMachineData());
}

} // namespace
