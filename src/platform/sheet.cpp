// The sheet over the current screen: what it keeps of the screen underneath, which page shows,
// and putting the screen back. Relies on graph.h and console.h to keep and restore their state
// and on backend.h for the screen shown.
#include "platform/sheet.h"

#include <algorithm>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/graph.h"

namespace {

struct SheetState {
    SheetDrawer drawer = nullptr;
    bool shown = false;
    int page = 0;
    int pages = 0;
    ShownScreen underneath = ShownScreen::Text;

    void reset() { *this = SheetState{}; }
} sheet;

// Draws the page on a picture cleared as a fresh mode leaves it.
void DrawPage(int page) {
    SetGraphMode(VgaHiMode);
    sheet.pages = std::max(1, sheet.drawer(page));
    sheet.page = page;
    MarkChanged();
}

} // namespace

void SetSheetDrawer(SheetDrawer drawer) {
    if (sheet.shown) {
        CloseSheet();
    }
    sheet.reset();
    sheet.drawer = drawer;
}

bool ShowSheet() {
    if (sheet.drawer == nullptr) {
        return false;
    }
    if (sheet.shown) {
        if (sheet.page + 1 >= sheet.pages) {
            CloseSheet();
            return false;
        }
        DrawPage(sheet.page + 1);
        return true;
    }
    KeepGraphics();
    KeepConsole();
    sheet.underneath = CurrentScreen();
    sheet.shown = true;
    SetCurrentScreen(ShownScreen::Graphics);
    DrawPage(0);
    return true;
}

bool CloseSheet() {
    if (!sheet.shown) {
        return false;
    }
    RestoreKeptGraphics();
    RestoreKeptConsole();
    SetCurrentScreen(sheet.underneath);
    sheet.shown = false;
    sheet.page = 0;
    sheet.pages = 0;
    MarkChanged();
    return true;
}

bool SheetShown() {
    return sheet.shown;
}

int SheetPage() {
    return sheet.shown ? sheet.page : 0;
}

int SheetPageCount() {
    return sheet.shown ? sheet.pages : 0;
}
