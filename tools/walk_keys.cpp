// Prints the kelvanor-headless key script of the long walk through every menu and all twelve
// demonstrations, built from the screen list: six rounds, each the tour of the submenus (each
// entered and left with the space bar) and one visit to every screen in menu order (a screen
// with several visits, the winding screen with its six files, takes the next one each round),
// the second half in black-and-white mode; it ends with the space bar in the main menu. Used by
// tools/walk-keys.sh.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/menu.h"
#include "shell/screens.h"

int main() {
    const std::vector<const ScreenRow*> screens = ScreensInMenuOrder();
    std::size_t rounds = 0;
    for (const ScreenRow* row : screens) {
        rounds = std::max(rounds, row->walkVisits.size());
    }
    std::string walk;
    for (std::size_t round = 0; round < rounds; ++round) {
        for (const std::string& path : SubmenuPaths()) {
            walk += path + "{space}";
        }
        for (const ScreenRow* row : screens) {
            walk += row->walkVisits.begin()[round % row->walkVisits.size()];
        }
        if (round + 1 == rounds / 2) {
            walk += '0'; // the second half in black-and-white mode
        }
    }
    walk += "x{space}"; // a key the main menu ignores, then the end
    std::puts(walk.c_str());
    return 0;
}
