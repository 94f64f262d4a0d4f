// The table of the platform's messages.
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
};

} // namespace

std::string_view MessageText(Message message) {
    return Texts(message);
}

NamedTextTable PlatformMessages() {
    return {"platform", Texts.Rows()};
}
