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
    Count
};

// The message in the language in force.
std::string_view MessageText(Message message);

// The window's title: its own title, followed by " – " and the title of the machine data in
// force when there is one.
std::string WindowTitle();
// The machine data's title shown beside the window's own ("" for none).
void SetWindowTitleDetail(std::string_view detail);

// The table of the platform's messages.
NamedTextTable PlatformMessages();
