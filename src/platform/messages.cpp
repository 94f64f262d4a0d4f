// The table of the platform's messages.
#include "platform/messages.h"

namespace {

// Texts joined to a name or reason carry their own spacing: the saved notice starts with a blank
// because it follows the names, and the two failure notices end with a colon and a blank.
constexpr TextTable<Message> Texts = {
    {Message::TerminalTooSmall, "Terminal zu klein: mindestens 80 x 25 Zeichen",
     "Terminal too small: at least 80 x 25 characters"},
    {Message::WindowTitle, "Kelvanor", "Kelvanor"},
    {Message::Saved, " gespeichert", " saved"},
    {Message::PictureNotSaved, "Bild nicht gespeichert: ", "Picture not saved: "},
    {Message::NoDataToSave, "Keine Daten zum Speichern", "No data to save"},
    {Message::DataNotSaved, "Daten nicht gespeichert: ", "Data not saved: "},
};

struct TitleState {
    std::string detail;
    void Reset() { detail.clear(); }
};
TitleState title;

} // namespace

std::string WindowTitle() {
    // Built anew on each call, so the title follows the language and the detail in force at that
    // moment.
    std::string text(Texts(Message::WindowTitle));
    if (!title.detail.empty()) {
        text += " \u2013 ";
        text += title.detail;
    }
    return text;
}

void SetWindowTitleDetail(std::string_view detail) {
    // Copies the characters, so the caller's text need not outlive the call.
    title.detail = std::string(detail);
}

std::string_view MessageText(Message message) {
    return Texts(message);
}

NamedTextTable PlatformMessages() {
    return {"platform", Texts.Rows()};
}
