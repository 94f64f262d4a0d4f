// The start values of the 2.0 models' shared state, written before every menu screen and
// after every demonstration, and the numbering of its tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "models2/model_state.h"

namespace {

// Each field gets a value that differs from its start value, the reset runs, and every field is
// compared. An equality below therefore shows a write by ResetModelState, and a field that still
// holds its disturbed value shows that the reset left it alone.
TEST(ModelState, ResetWritesEveryStartValue) {
    ModelStateData& ms = ModelState();
    // Disturb everything first.
    ms.ModelLayout = ModelLayoutData{1, 2, 3, 4, 5, 6, 7, 8};
    for (ViewPlacement& view : ms.DiagramView) {
        view = ViewPlacement{9, 9, 9.0, 9.0};
    }
    ms.ArrowHalfAngle = 1;
    ms.ArcHeadLength = 1.0;
    ms.AxisStart = ms.AxisEnd = ms.HeadSize = 0.5;
    ms.HorizontalAxisRight = false;
    ms.AutoLabels = true;
    ms.LabelsKeptClear = true;
    for (AxisEntry& axis : ms.AxisTable) {
        axis = AxisEntry{"a", "b", "c", 2.0, 3.0};
    }
    for (PhasorEntry& phasor : ms.PhasorTable) {
        // The values are positional, in the member order of PhasorEntry: CentrePoint 7, FromPoint
        // 1, ToPoint 2, Width 3, Colour 4, ShiftX 5, ShiftY 6, and 8 and 9 for the label shifts.
        // The numbers all differ, so swapped members show up in the checks below.
        phasor = PhasorEntry{true, true, 7, 1, 2, 3, 4, 5, 6, "^", "U", "-", 0.1, 8, 9};
    }

    ResetModelState();

    EXPECT_EQ(ms.ModelLayout.ScreenLeft, 0);
    EXPECT_EQ(ms.ModelLayout.ScreenRight, 639);
    EXPECT_EQ(ms.ModelLayout.ScreenTop, 0);
    EXPECT_EQ(ms.ModelLayout.ScreenBottom, 479);
    EXPECT_EQ(ms.ModelLayout.TitleBarBottom, 10);
    EXPECT_EQ(ms.ModelLayout.DividerX, 426);
    EXPECT_EQ(ms.ModelLayout.StatusStripTop, 446);
    EXPECT_EQ(ms.ModelLayout.DividerY, 228);
    struct ViewRow {
        int ox, oy;
        Real sx, sy;
    };
    // This array counts from 0 while DiagramView counts from 1, hence the v - 1 below.
    const ViewRow views[3] = {
        {0, 445, 424.0, 424.0}, {427, 227, 212.0, 212.0}, {427, 445, 212.0, 212.0}};
    for (int v = 1; v <= 3; ++v) {
        SCOPED_TRACE("view " + std::to_string(v));
        const ViewRow& r = views[v - 1];
        EXPECT_EQ(ms.DiagramView[v].OriginX, r.ox);
        EXPECT_EQ(ms.DiagramView[v].OriginY, r.oy);
        EXPECT_EQ(ms.DiagramView[v].ScaleX, r.sx);
        EXPECT_EQ(ms.DiagramView[v].ScaleY, r.sy);
    }
    EXPECT_EQ(ms.ArrowHalfAngle, 15);
    // The length is held as a fraction of view 1's scale: 25 pixels of 424, about 0.059. The
    // product may round, so it is compared with a tolerance, unlike the plain literals around it.
    EXPECT_DOUBLE_EQ(ms.ArcHeadLength * 424.0, 25.0);
    EXPECT_EQ(ms.AxisStart, 0.01);
    EXPECT_EQ(ms.AxisEnd, 0.99);
    EXPECT_EQ(ms.HeadSize, 0.06);
    EXPECT_TRUE(ms.HorizontalAxisRight);
    EXPECT_FALSE(ms.AutoLabels);
    EXPECT_FALSE(ms.LabelsKeptClear);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("axis " + std::to_string(k));
        EXPECT_EQ(ms.AxisTable[k].AxisText, "");
        EXPECT_EQ(ms.AxisTable[k].AxisTextAbove, "");
        EXPECT_EQ(ms.AxisTable[k].AxisTextBelow, "");
        EXPECT_EQ(ms.AxisTable[k].AxisLength, 1.0);
        EXPECT_EQ(ms.AxisTable[k].AxisLabelOffset, 0.01);
    }
    for (int i = 1; i <= 26; ++i) {
        SCOPED_TRACE("phasor " + std::to_string(i));
        const PhasorEntry& p = ms.PhasorTable[i];
        // Entries 1..20 get the start values; flags, centre and shifts are not touched.
        EXPECT_TRUE(p.Visible);
        EXPECT_TRUE(p.IsArc);
        EXPECT_EQ(p.CentrePoint, 7);
        EXPECT_EQ(p.ShiftX, 5);
        EXPECT_EQ(p.ShiftY, 6);
        // Entries 21 to 26 must keep the disturbed values, for example Width 3 and Colour 4, so a
        // reset that covers the whole table fails here too.
        const bool reset = i <= 20;
        EXPECT_EQ(p.FromPoint, reset ? 0 : 1);
        EXPECT_EQ(p.ToPoint, reset ? 0 : 2);
        EXPECT_EQ(p.Width, reset ? 5 : 3);
        EXPECT_EQ(p.Colour, reset ? 0 : 4);
        EXPECT_EQ(p.LabelAbove, reset ? "" : "^");
        EXPECT_EQ(p.LabelText, reset ? "" : "U");
        EXPECT_EQ(p.LabelBelow, reset ? "" : "-");
        EXPECT_EQ(p.LabelPos, reset ? 0.5 : 0.1);
        EXPECT_EQ(p.LabelShiftX, reset ? 0 : 8);
        EXPECT_EQ(p.LabelShiftY, reset ? 0 : 9);
    }
}

// The screens number views, axis ends and phasors from 1: entry k is the k-th the table holds,
// and walking a table visits exactly its numbered entries.
TEST(ModelState, TablesHoldTheirNumberedEntriesOnly) {
    // Writes go through the index and reads through the iterators, so the two ways into a table
    // are checked against each other. A spare element before entry 1 or after the last one would
    // upset the running count.
    ModelStateData& ms = ModelState();
    for (int i = 1; i <= PhasorTableSize; ++i) {
        ms.PhasorTable[i].Colour = i;
    }
    int count = 0;
    for (const PhasorEntry& e : ms.PhasorTable) {
        EXPECT_EQ(e.Colour, ++count);
    }
    // The literal pins the size itself, as the loop above would follow a changed PhasorTableSize.
    EXPECT_EQ(count, 26);
    EXPECT_EQ(std::distance(ms.AxisTable.begin(), ms.AxisTable.end()), 4);
    EXPECT_EQ(std::distance(ms.DiagramView.begin(), ms.DiagramView.end()), 3);
    // The origins read below are start values that this test does not write itself, so the reset
    // has to come first.
    ResetModelState();
    // Comparing addresses shows that entry 1 is the very first element, whatever the values are.
    EXPECT_EQ(&ms.DiagramView[1], &*ms.DiagramView.begin());
    EXPECT_EQ(ms.DiagramView[3].OriginX, 427);
    EXPECT_EQ(ms.DiagramView[3].OriginY, 445);
}

// The 2.0 models share their state through ModelState() only: no header of theirs declares an
// object that lives outside a function (an extern, or an inline variable that is not constant).
TEST(ModelState, NoHeaderOfTheModelsExportsAnObject) {
    // The iterator does not descend into subfolders, and it throws if the folder cannot be opened.
    const std::filesystem::path folder = std::filesystem::path(KV_SOURCE_DIR) / "src" / "models2";
    int headers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".h") {
            continue;
        }
        ++headers;
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            // Without a "//" find returns npos, and substr then keeps the whole line.
            const std::string code = line.substr(0, line.find("//"));
            const auto first = code.find_first_not_of(" \t");
            // A blank or comment-only line gives an empty start, which matches none of the
            // prefixes.
            const std::string start = first == std::string::npos ? "" : code.substr(first);
            // The check goes by the text at the start of a line, so an inline function counts as
            // well unless it is constexpr.
            const bool exported =
                start.starts_with("extern ") ||
                (start.starts_with("inline ") && !start.starts_with("inline constexpr "));
            EXPECT_FALSE(exported)
                << entry.path().filename().string() << ":" << number << ": " << line;
        }
    }
    // Without this lower bound the test would pass on a folder with no headers in it.
    EXPECT_GE(headers, 5);
}

} // namespace
