// The screen list against the menus: every line of the menus that starts a screen finds its
// row, every row is reached from the menus, and the walks' visits enter the screen they stand
// under.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "shell/menu.h"
#include "shell/screens.h"

namespace {

TEST(ScreenList, EveryScreenLineOfTheMenusHasOneStartAndEveryStartItsLine) {
    std::vector<std::string> starts;
    for (const ScreenRow& row : ScreenList()) {
        for (const ScreenStart& start : row.starts) {
            starts.emplace_back(start.path);
            EXPECT_NE(start.run == nullptr, start.runOnFile == nullptr) << start.path;
        }
    }
    std::vector<std::string> lines = ScreenLinePaths();
    std::sort(starts.begin(), starts.end());
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(std::adjacent_find(starts.begin(), starts.end()), starts.end())
        << "two starts at the same menu keys";
    EXPECT_EQ(starts, lines);
}

TEST(ScreenList, NamesAreUniqueAndEveryVisitEntersItsScreen) {
    std::set<std::string_view> names;
    for (const ScreenRow& row : ScreenList()) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(names.insert(row.name).second) << "a second row of this name";
        EXPECT_NE(row.starts.size(), 0u);
        EXPECT_NE(row.texts.size(), 0u);
        EXPECT_FALSE(row.keys.listed.empty());
        // The help sheet lists what the keys do, the space bar last.
        ASSERT_NE(row.keys.help.size(), 0u);
        EXPECT_EQ((row.keys.help.end() - 1)->keys, "SPACE");
        EXPECT_NE(row.walkVisits.size(), 0u);
        for (const auto* visits : {&row.walkVisits, &row.englishVisits}) {
            for (const std::string_view visit : *visits) {
                SCOPED_TRACE(visit);
                EXPECT_TRUE(
                    std::any_of(row.starts.begin(), row.starts.end(),
                                [&](const ScreenStart& s) { return visit.starts_with(s.path); }));
            }
        }
    }
}

TEST(ScreenList, MenuOrderFollowsTheMenuKeys) {
    std::vector<std::string> firsts;
    for (const ScreenRow* row : ScreensInMenuOrder()) {
        firsts.emplace_back(row->starts.begin()->path);
    }
    EXPECT_EQ(firsts, (std::vector<std::string>{"11", "21", "311", "312", "321", "411", "412",
                                                "4131", "4132", "421", "422", "51"}));
    const FoundStart found = FindScreenStart("53");
    ASSERT_NE(found.row, nullptr);
    EXPECT_EQ(found.row->name, "Winding");
    EXPECT_EQ(FindScreenStart("57").row, nullptr);
}

} // namespace
