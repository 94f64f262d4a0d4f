// The table of the platform's messages, German and English side by side, and the window's
// title built from its own title and the machine data's.
#include "platform/messages.h"

namespace {

constexpr TextTable<Message> Texts = {
    {Message::TerminalTooSmall, "Terminal zu klein: mindestens 80 x 25 Zeichen",
     "Terminal too small: at least 80 x 25 characters"},
    {Message::WindowTitle, "Kelvanor", "Kelvanor"},
    {Message::Saved, " gespeichert", " saved"},
    {Message::PictureNotSaved, "Bild nicht gespeichert: ", "Picture not saved: "},
    {Message::NoDataToSave, "Keine Daten zum Speichern", "No data to save"},
    {Message::DataNotSaved, "Daten nicht gespeichert: ", "Data not saved: "},
    {Message::SavedInFolder, "%1 in %2 gespeichert", "%1 saved in %2"},
    {Message::FolderNotMade, "Ordner %1 nicht angelegt: %2", "Folder %1 not created: %2"},
    {Message::PressKeyToEnd, "Eine Taste beendet das Programm.", "Press a key to end the program."},
};

struct TitleState {
    std::string detail;
    void Reset() { detail.clear(); }
};
TitleState title;

} // namespace

std::string WindowTitle() {
    std::string text(Texts(Message::WindowTitle));
    // Without a detail the dash is left out too, so the title is just the window's own.
    if (!title.detail.empty()) {
        text += " \u2013 ";
        text += title.detail;
    }
    return text;
}

void SetWindowTitleDetail(std::string_view detail) {
    // The text is copied, so the caller's buffer may go once this returns.
    title.detail = std::string(detail);
}

std::string_view MessageText(Message message) {
    return Texts(message);
}

// Only the pattern is scanned, not the inserted texts, so a file name containing "%2" stays as it
// is. With "a.png" and "out", SavedInFolder gives "a.png in out gespeichert" in German.
std::string MessageText(Message message, std::string_view first, std::string_view second) {
    const std::string_view pattern = Texts(message);
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A '%' at the end or before another character is copied as it stands.
        if (pattern[i] == '%' && i + 1 < pattern.size() &&
            (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
            text += pattern[i + 1] == '1' ? first : second;
            // Skips the digit; the loop's own step then passes the '%'.
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

NamedTextTable PlatformMessages() {
    // The rows view the constant table above, so the result stays valid while the program runs.
    return {"platform", Texts.Rows()};
}
