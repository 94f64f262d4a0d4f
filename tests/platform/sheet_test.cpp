// The sheet over the screen: it shows over the graphics picture and over the console, turns its
// pages, and closing it brings back the picture, the console, every drawing setting and the
// screen shown exactly; in the runner {f1} shows it and the key that closes it is not typed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/key_script.h"
#include "platform/sheet.h"

namespace {

std::vector<std::uint8_t> Picture() {
    return std::vector<std::uint8_t>(FrameBuffer(), FrameBuffer() + ScreenWidth * ScreenHeight);
}

// A sheet of three pages: page p fills the top left 10 x 10 pixels with colour p + 1, after
// checking that it starts on a fresh black picture with the start settings.
int pagesDrawn = 0;
int ThreePages(int page) {
    ++pagesDrawn;
    EXPECT_EQ(GetPixel(100, 100), 0);
    EXPECT_EQ(GetColor(), White);
    EXPECT_EQ(GetX(), 0);
    SetFillStyle(SolidFill, page + 1);
    Bar(0, 0, 9, 9);
    return 3;
}

// Whatever the screen had set: a picture, a position, colours, a line, a write mode, a text
// style, and a console with text in colours and the cursor somewhere.
void DrawScreenUnderneath() {
    SetGraphMode(VgaHiMode);
    SetColor(LightRed);
    SetBkColor(Blue);
    SetLineStyle(SolidLn, 0, ThickWidth);
    Line(0, 0, 639, 479);
    SetFillStyle(HatchFill, Green);
    Bar(200, 200, 300, 260);
    SetTextStyle(DefaultFont, VertDir, 2);
    MoveTo(123, 45);
    SetWriteMode(XorPut);
    TextColor(Yellow);
    Write("Zeile");
    TextColor(Cyan);
}

class SheetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InstallHeadlessBackend();
        pagesDrawn = 0;
        SetSheetDrawer(ThreePages);
    }
    void TearDown() override { SetSheetDrawer(nullptr); }
};

TEST_F(SheetTest, ClosingBringsBackTheScreenAndEverySetting) {
    for (const ShownScreen shown : {ShownScreen::Graphics, ShownScreen::Text}) {
        SCOPED_TRACE(shown == ShownScreen::Graphics ? "over the picture" : "over the console");
        DrawScreenUnderneath();
        SetCurrentScreen(shown);
        const std::vector<std::uint8_t> picture = Picture();
        const std::string text = ConsoleText();
        const std::string colors = ConsoleColors();
        const int row = CursorRow();
        const int column = CursorColumn();

        ASSERT_TRUE(ShowSheet());
        EXPECT_TRUE(SheetShown());
        EXPECT_EQ(CurrentScreen(), ShownScreen::Graphics);
        EXPECT_EQ(GetPixel(5, 5), 1);
        EXPECT_EQ(GetPixel(250, 230), 0);
        EXPECT_EQ(SheetPage(), 0);
        EXPECT_EQ(SheetPageCount(), 3);

        EXPECT_TRUE(CloseSheet());
        EXPECT_FALSE(SheetShown());
        EXPECT_FALSE(CloseSheet());
        EXPECT_EQ(CurrentScreen(), shown);
        EXPECT_TRUE(Picture() == picture);
        EXPECT_EQ(ConsoleText(), text);
        EXPECT_EQ(ConsoleColors(), colors);
        EXPECT_EQ(CursorRow(), row);
        EXPECT_EQ(CursorColumn(), column);
        EXPECT_EQ(GetColor(), LightRed);
        EXPECT_EQ(GetBkColor(), Blue);
        EXPECT_EQ(GetLineThickness(), ThickWidth);
        EXPECT_EQ(GetWriteMode(), XorPut);
        EXPECT_EQ(GetX(), 123);
        EXPECT_EQ(GetY(), 45);
        EXPECT_EQ(GetTextColor(), Cyan);
        // The fill and text style came back too: the same bar and text draw the same pixels.
        Bar(400, 300, 470, 350);
        OutTextXY(500, 100, "Ab");
        const std::vector<std::uint8_t> after = Picture();
        DrawScreenUnderneath();
        Bar(400, 300, 470, 350);
        OutTextXY(500, 100, "Ab");
        EXPECT_TRUE(Picture() == after);
    }
}

TEST_F(SheetTest, F1TurnsThePagesAndClosesAfterTheLast) {
    DrawScreenUnderneath();
    const std::vector<std::uint8_t> picture = Picture();
    for (const int page : {0, 1, 2}) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(ShowSheet());
        EXPECT_EQ(SheetPage(), page);
        EXPECT_EQ(GetPixel(0, 0), page + 1);
    }
    EXPECT_FALSE(ShowSheet());
    EXPECT_FALSE(SheetShown());
    EXPECT_EQ(pagesDrawn, 3);
    EXPECT_TRUE(Picture() == picture);
}

TEST_F(SheetTest, WithoutADrawerThereIsNoSheet) {
    SetSheetDrawer(nullptr);
    DrawScreenUnderneath();
    const std::vector<std::uint8_t> picture = Picture();
    EXPECT_FALSE(ShowSheet());
    EXPECT_FALSE(SheetShown());
    EXPECT_EQ(SheetPageCount(), 0);
    EXPECT_TRUE(Picture() == picture);
}

// The runner: {f1} shows the sheet where the program waits; the next key closes it and is not
// typed, the keys after it are; {f1} twice turns to the second page.
TEST_F(SheetTest, RunnerShowsTheSheetAndSwallowsTheKeyThatClosesIt) {
    const struct {
        const char* script;
        const char* typed;
        int pages;
    } cases[] = {
        {"a{f1}bc", "ac", 1},
        {"a{f1}{f1}bc", "ac", 2},
        {"{f1}{f1}{f1}{f1}bc", "bc", 3}, // closed after the third page: b is typed
        {"a{f1}", "a", 1},
        {"a{f1}[bc]d", "acd", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        InstallHeadlessBackend();
        SetSheetDrawer(ThreePages);
        pagesDrawn = 0;
        std::string error;
        ASSERT_TRUE(AppendKeyScript(c.script, &error)) << error;
        static std::string typed;
        typed.clear();
        const int code = RunProgram([] {
            for (;;) {
                typed += ReadKey();
            }
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(typed, c.typed);
        EXPECT_EQ(pagesDrawn, c.pages);
    }
}

TEST(SheetScript, F1IsAnItemOfItsOwn) {
    for (const char* bad : {"{f1:x}", "{F1}", "[a{f1}]", "{f2}"}) {
        SCOPED_TRACE(bad);
        std::vector<ScriptItem> items;
        std::string error;
        EXPECT_FALSE(ParseKeyScript(bad, &items, &error));
        EXPECT_FALSE(error.empty());
    }
    std::vector<ScriptItem> items;
    std::string error;
    ASSERT_TRUE(ParseKeyScript("1{f1}2", &items, &error)) << error;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].kind, ItemKind::Sheet);
}

} // namespace
