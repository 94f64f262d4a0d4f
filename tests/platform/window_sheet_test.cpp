// The help sheet in the window, on an X server of the tests' own (Xvfb): F1 shows the sheet as
// the headless runner's {f1} draws it, over a screen and over a menu; F12 saves it (for print
// with --paper); any other key closes it, the window shows the screen underneath pixel for pixel
// again, and that key reaches nobody: the next one does what it always does.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "window_harness.h"

namespace {

using namespace window_harness;

class WindowSheetTest : public WindowProgramTest {
  protected:
    // The saved picture, or a note of why there is none.
    void ExpectSaved(const char* name, const RgbImage& picture) {
        const auto end = Clock::now() + ShowTimeout;
        std::optional<RgbImage> saved;
        while (Clock::now() < end && !(saved = ReadPng(folder / name))) {
            std::this_thread::sleep_for(milliseconds(50));
        }
        ASSERT_TRUE(saved.has_value()) << name << " was not saved";
        EXPECT_EQ(saved->width, picture.width);
        EXPECT_EQ(saved->height, picture.height);
        EXPECT_TRUE(saved->pixels == picture.pixels) << name << " is not the runner's picture";
    }
};

TEST_F(WindowSheetTest, F1ShowsTheSheetF12SavesItAnyKeyBringsTheScreenBack) {
    const struct {
        const char* name;
        std::string keys;    // typed before F1
        std::string closing; // the key that closes the sheet (xdotool's name)
        std::string after;   // the same key typed, as the runner's key
    } cases[] = {
        {"over the induction machine", "311", "plus", "+"},
        {"over the main menu", "", "1", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RgbImage screen = Reference(c.keys);
        const RgbImage sheet = Reference(c.keys + "{f1}");
        const RgbImage moved = Reference(c.keys + c.after);
        ASSERT_FALSE(sheet.pixels == screen.pixels);
        ASSERT_FALSE(moved.pixels == screen.pixels);
        StartProgram();
        Resize(640, 480);
        Type(c.keys);
        ExpectWindowShows(screen, 640, 480);
        Keys("F1");
        ExpectWindowShows(sheet, 640, 480);
        Keys("F12");
        ExpectSaved("kelvanor-0001.png", sheet);
        Keys(c.closing);
        ExpectWindowShows(screen, 640, 480);
        // The closing key did nothing: the same key now does what it does.
        Type(c.after);
        ExpectWindowShows(moved, 640, 480);
        ExpectCloseEndsWithZero(c.name);
        std::filesystem::remove(folder / "kelvanor-0001.png");
    }
}

// --paper: F12 saves the sheet and the screens for print, as the runner's --paper does; a
// modifier alone (Shift) leaves the sheet shown.
TEST_F(WindowSheetTest, PaperMakesF12SaveForPrint) {
    const RgbImage sheet = Reference("421{f1}", {"--paper"});
    const RgbImage screen = Reference("421", {"--paper"});
    const RgbImage shown = Reference("421");
    const RgbImage shownSheet = Reference("421{f1}");
    StartProgram("", {"--paper"});
    Resize(640, 480);
    Type("421");
    ExpectWindowShows(shown, 640, 480);
    Keys("F1");
    ExpectWindowShows(shownSheet, 640, 480);
    Keys("Shift_L");
    Keys("F12");
    ExpectSaved("kelvanor-0001.png", sheet);
    Keys("Escape");
    ExpectWindowShows(shown, 640, 480);
    Keys("F12");
    ExpectSaved("kelvanor-0002.png", screen);
    ExpectCloseEndsWithZero();
}

} // namespace
