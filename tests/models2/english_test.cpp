// The two 2.0 model screens in English: their titles, key lines, value labels and data tables,
// and the layout of every English text over key walks through every state of the screens, in
// colour and in black-and-white mode, against the same walks in German.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models2/induction_model.h"
#include "models2/model_state.h"
#include "models2/phasor_diagram.h"
#include "models2/synchronous_model.h"
#include "platform/data_tables.h"
#include "support/screen_run.h"
#include "support/text_layout.h"

namespace {

// Runs both model screens from scripted key strings and checks what they leave behind: texts at
// fixed pixel positions, the data tables and the final picture. Each run builds its settings here,
// with ResetModelState passed as the prepare step, so that no test builds on the keys of an
// earlier one. Table checks come after a run, because FindDataTable looks up by name what the last
// screen left. Layout checks run each key walk in both languages, and toggle checks compare two
// complete runs.
RunSettings ModelSettings(bool mono, Language language = Language::German) {
    return {.mono = mono, .settle = true, .prepare = ResetModelState, .language = language};
}

ScreenRun RunEnglish(ScreenEnd (*screen)(), const std::string& keys, bool mono = false) {
    return RunScreen(screen, keys, ModelSettings(mono, Language::English));
}

// The value of the row with that name in a name,value,unit table as its CSV file writes it, or
// "" when there is none.
std::string ValueOf(const DataTable* table, const std::string& name) {
    // A missing table reads like a missing row, so the caller's comparison fails with a message
    // instead of the test crashing.
    if (table == nullptr) {
        return "";
    }
    for (const auto& row : table->rows) {
        // Rows without exactly three fields are passed over, so a name in a table of another shape
        // is not found.
        if (row.size() == 3 && row[0].text == name) {
            // Switches such as "off" are text fields and come back as they are; numbers are
            // formatted with the decimals the field carries, so Mi compares as "80" and the slip
            // as "0.10001".
            return row[1].kind == DataField::Kind::Text
                       ? row[1].text
                       : FormatDataNumber(row[1].number, row[1].shownDecimals);
        }
    }
    return "";
}

// An absent table gives an empty header, which fails against the non-empty lists expected here
// without dereferencing null.
std::vector<std::string> HeaderOf(const char* name) {
    const DataTable* table = FindDataTable(name);
    return table == nullptr ? std::vector<std::string>{} : table->header;
}

void ExpectLayoutOverWalks(ScreenEnd (*screen)(), const std::vector<std::string>& walks) {
    for (const bool mono : {false, true}) {
        for (const std::string& walk : walks) {
            SCOPED_TRACE(testing::Message() << "keys \"" << walk << "\" mono " << mono);
            // The language stays at its default in these settings, since the helper does the runs
            // for both languages itself.
            const LanguageRuns runs = RunInBothLanguages(screen, walk, ModelSettings(mono));
            // The phasor and axis labels are symbols: placed by their widths, they find the
            // same places in both languages. The title and key lines stand on coloured bars.
            ExpectEnglishLayout(runs, {.onPanel = true});
        }
    }
}

TEST(SynchronousEnglish, TitleAndKeyLines) {
    const ScreenRun run = RunEnglish(RunSynchronousDiagram, "");
    EXPECT_TRUE(run.Drawn(2, 1, "KELVANOR 2.0            Synchronous machine - phasor diagram"));
    EXPECT_TRUE(run.Drawn(
        0, 449, " [+]/[-] - internal torque up / down          [A] - current loadings on/off"));
    EXPECT_TRUE(run.Drawn(
        0, 459, " [*]/[÷] - field current   up / down          [S] - change reference quantity"));
    EXPECT_TRUE(run.Drawn(
        0, 469, " [SPACE] - exit                               [D] - rotate the diagram by 90°"));
    EXPECT_TRUE(run.Drawn(469, 242, " Mi     :   80 %"));
}

TEST(SynchronousEnglish, ValueTableAndPhasorTableHeader) {
    const struct {
        const char* keys;
        const char* loadings;
        const char* reference;
        const char* rotated;
    } rows[] = {
        {"", "off", "Us", "no"},
        {"a", "on", "Us", "no"},
        {"sd", "off", "Ush", "yes"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keys);
        // The returned run is dropped on purpose: the run is needed for the tables it fills, which
        // the lookups below read.
        RunEnglish(RunSynchronousDiagram, row.keys);
        // The table keeps its German name in English; the row names and the header are what
        // change.
        const DataTable* values = FindDataTable("werte");
        EXPECT_EQ(ValueOf(values, "Current loadings"), row.loadings);
        EXPECT_EQ(ValueOf(values, "Reference quantity"), row.reference);
        EXPECT_EQ(ValueOf(values, "Rotated"), row.rotated);
        EXPECT_EQ(ValueOf(values, "Mi"), "80");
        EXPECT_EQ(HeaderOf("zeiger"),
                  (std::vector<std::string>{"View", "No", "Above", "Text", "Below", "Arc", "x1",
                                            "y1", "x2", "y2", "Magnitude", "Angle [°]"}));
    }
}

TEST(SynchronousEnglish, LayoutOverEveryState) {
    // The first eight walks are the eight on/off combinations of the three toggles a, d and s; the
    // others add torque and field current keys, and the last one also mixes upper and lower case.
    ExpectLayoutOverWalks(RunSynchronousDiagram,
                          {"", "a", "d", "s", "ad", "as", "ds", "ads", "[----------]a",
                           "[----------]ads", "[++][////////]a", "[--------][//]ad", "[**]as",
                           "[--------]/sd", "++*/aAdDsS-"});
}

TEST(SynchronousEnglish, EveryTogglePressedTwiceGivesBackThePicture) {
    for (const bool mono : {false, true}) {
        // The strings must be std::string, not literals: base + toggle + toggle below would not
        // compile on two character pointers.
        for (const std::string base : {"", "a", "d", "s", "ads", "[----------]", "[++][//////]"}) {
            // One reference run per base serves all three toggles, as it does not depend on which
            // one is pressed.
            const ScreenRun before = RunEnglish(RunSynchronousDiagram, base, mono);
            for (const std::string toggle : {"a", "d", "s"}) {
                SCOPED_TRACE(testing::Message() << "keys \"" << base << "\" then " << toggle
                                                << " twice, mono " << mono);
                const ScreenRun after =
                    RunEnglish(RunSynchronousDiagram, base + toggle + toggle, mono);
                EXPECT_TRUE(SamePicture(before, after));
            }
        }
    }
}

TEST(InductionEnglish, TitleKeyLinesAndLabels) {
    const ScreenRun run = RunEnglish(RunInductionLoadingDiagram, "");
    EXPECT_TRUE(run.Drawn(
        2, 1, "KELVANOR 2.0       Induction machine - phasor diagram of the current loadings"));
    EXPECT_TRUE(run.Drawn(0, 449, "   [+] - increase slip     [B] - operating line of As on/off "));
    EXPECT_TRUE(run.Drawn(0, 459, "   [-] - decrease slip    "));
    EXPECT_TRUE(run.Drawn(0, 469, " [SPACE] exit"));
    EXPECT_TRUE(run.Drawn(429, 242, " Slip    : "));
    EXPECT_TRUE(run.Drawn(429, 262, " cos(Phi): "));
    // The value is a text of its own at the label's position: twelve blanks carry it past the
    // eleven characters of " Slip    : ".
    EXPECT_TRUE(run.Drawn(429, 242, "            0.10"));
}

TEST(InductionEnglish, ValueTableTraceAndOperatingLine) {
    const struct {
        const char* keys;
        const char* line;
    } rows[] = {{"", "off"}, {"b", "on"}, {"bb", "off"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keys);
        RunEnglish(RunInductionLoadingDiagram, row.keys);
        const DataTable* values = FindDataTable("werte");
        // The table holds the slip with five decimals where the screen shows 0.10, and pressing b
        // leaves it unchanged.
        EXPECT_EQ(ValueOf(values, "Slip"), "0.10001");
        EXPECT_EQ(ValueOf(values, "Operating line"), row.line);
        // Only the presence of these rows is checked: ValueOf gives "" for an unknown name, so a
        // row still under its German name fails here.
        for (const char* name : {"s (internal)", "As active component", "As reactive component",
                                 "Aµ active component", "Aµ reactive component"}) {
            EXPECT_NE(ValueOf(values, name), "") << name;
        }
        EXPECT_EQ(HeaderOf("verlauf"), (std::vector<std::string>{"Slip", "Mi (height)"}));
        // The header is expected in all three rows, thus also while the operating line is off.
        EXPECT_EQ(
            HeaderOf("betriebslinie"),
            (std::vector<std::string>{"Slip", "Active component [A]", "Reactive component [A]"}));
    }
}

TEST(InductionEnglish, LayoutOverEveryState) {
    ExpectLayoutOverWalks(RunInductionLoadingDiagram,
                          {"", "b", "+++--bB+", "[-----]b", "[------]", "[-------]b",
                           "[----------]b", "[--------------------]b",
                           "[-----------------------------------]", "[+++++++]b",
                           "[++++++++++++++++]b", "[++++++++++++++++++++]"});
}

TEST(InductionEnglish, OperatingLinePressedTwiceGivesBackThePicture) {
    for (const bool mono : {false, true}) {
        // Each base sets another slip before the two presses, so the line is drawn and removed
        // over different pictures.
        for (const std::string base : {"", "[-----]", "[------]", "[+++++++]", "[----------]"}) {
            SCOPED_TRACE(testing::Message() << "keys \"" << base << "\" mono " << mono);
            const ScreenRun before = RunEnglish(RunInductionLoadingDiagram, base, mono);
            const ScreenRun after = RunEnglish(RunInductionLoadingDiagram, base + "bb", mono);
            EXPECT_TRUE(SamePicture(before, after));
        }
    }
}

TEST(ModelsEnglish, TextTablesHaveTheirEnglishColumn) {
    for (const NamedTextTable& table :
         {SynchronousModelTexts(), InductionModelTexts(), PhasorDiagramTexts()}) {
        ExpectEnglishColumn(table);
    }
}

} // namespace
