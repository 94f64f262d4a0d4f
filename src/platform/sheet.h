// A sheet shown over the current screen: the window's F1 and the runner's {f1}. A layer above the
// platform draws it through a hook on the whole graphics picture, which the display shows while
// the sheet is up, over a menu as well.

// Showing keeps the picture, the console, every drawing setting and which screen is shown;
// closing puts them all back, so that the screen underneath comes back pixel for pixel. The
// program stands still meanwhile: a backend shows the sheet inside its key query and takes the
// key that closes it itself, so that the program never sees that key.
#pragma once

// Draws page `page` (0 for the first) of the sheet over the whole picture, starting from the
// settings of a freshly started graphics mode on a black picture, and returns how many pages
// the sheet has (at least 1).
using SheetDrawer = int (*)(int page);

// The drawer of the sheet; nullptr: there is no sheet, and ShowSheet does nothing.
void SetSheetDrawer(SheetDrawer drawer);

// F1: shows the sheet's first page, or while a sheet is shown its next one; after its last page
// the sheet closes. True when a sheet is shown afterwards.
bool ShowSheet();

// Any other key: closes a shown sheet, putting the screen underneath back; false when no sheet
// was shown.
bool CloseSheet();

bool SheetShown();

// The page shown (0 for the first) and how many the sheet has; 0 and 0 while none is shown.
int SheetPage();
int SheetPageCount();
