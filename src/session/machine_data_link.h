// The compact machine data of the page's links (#d=PART): only the values that differ from the
// built-in ones and the title, in the characters A-Z a-z 0-9 - _ . alone, which mail programs
// and Markdown leave inside a link, with a check sum, so that a link cut short or changed is
// refused as a whole instead of run half-read.
#pragma once

#include <string>
#include <string_view>

#include "platform/language.h"
#include "session/machine_data.h"

// PART is "1.ENTRIES.TITLE.CHECK":
// - 1: the form's version.
// - ENTRIES: one entry per value that differs from the built-in one, in the order of
//   MachineValues(): two capital letters, the table's index and the key's index within its
//   table (A the first), then the number with p for the decimal point, m for a minus sign and
//   e for the exponent (the shortest digits that read back to the same double); an array's
//   numbers joined by _.
// - TITLE: the title's UTF-8 in base64url without padding (empty when there is none).
// - CHECK: CRC-32 of everything before the last '.', six base64url characters.
// The numbers are the ones a data file would hold, so that the link's data is read as text by
// the machine data reader, with its messages.

// The PART of the data (without "d="), against the built-in data.
std::string MachineDataLinkPart(const MachineData& data);

// The TOML text of a PART (without "d="): the title and the values it names, which the reader
// then reads as the link's machine data. False and *error ("Der Link ist unvollständig" / "The
// link is incomplete") for a part cut short, changed, or of another form.
bool MachineDataLinkToml(std::string_view part, std::string* toml, std::string* error);

// The message for such a part.
NamedTextTable MachineDataLinkTexts();
