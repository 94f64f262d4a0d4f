// The platform's own words: the notices of the terminal and the window (its title, what was
// saved or why not), German and English side by side, in the language in force. The window
// shows each notice in its title for a few seconds; names and reasons are put beside them.
#pragma once

#include <string>
#include <string_view>

#include "platform/language.h"

enum class Message {
    TerminalTooSmall, // shown alone while the terminal is smaller than 80 x 25
    WindowTitle,      // the window's own title
    Saved,            // after the names of the files saved: "NAME gespeichert"
    PictureNotSaved,  // before the reason a screenshot was not saved
    NoDataToSave,     // the data-table key on a screen without tables (a menu)
    DataNotSaved,     // before the reason the data tables were not saved
    SavedInFolder,    // the names (%1) saved into a folder other than the current one (%2)
    FolderNotMade,    // the pictures folder (%1) that could not be created, and why (%2)
    PressKeyToEnd,    // under a message that ends the program
    Count
};

// The message in the language in force.
std::string_view MessageText(Message message);

// The message with %1, %2 replaced by the texts given.
std::string MessageText(Message message, std::string_view first, std::string_view second = {});

// The window's title: its own title, followed by " – " and the title of the machine data in
// force when there is one.
std::string WindowTitle();
// The machine data's title shown beside the window's own ("" for none).
void SetWindowTitleDetail(std::string_view detail);

// The table of the platform's messages.
NamedTextTable PlatformMessages();
