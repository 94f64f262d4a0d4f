// The compact machine data of the page's links: every value comes back bit for bit through the
// link and the reader, the link holds only the characters a mail program leaves in a link, and
// a link cut short or changed anywhere is refused with its message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/language.h"
#include "session/machine_data.h"
#include "session/machine_data_link.h"

namespace {

struct LanguageGuard {
    explicit LanguageGuard(Language language) { SetLanguage(language); }
    ~LanguageGuard() { ResetLanguage(); }
};

// The data of a part, through the TOML text the reader reads; "" or the message.
std::string ThroughTheLink(const MachineData& sent, MachineData* received) {
    std::string toml;
    std::string error;
    if (!MachineDataLinkToml(MachineDataLinkPart(sent), &toml, &error)) {
        return error;
    }
    if (!ParseMachineData(toml, "link", received, &error)) {
        return error;
    }
    return "";
}

bool SameBits(const MachineData& a, const MachineData& b) {
    MachineData left = a;
    MachineData right = b;
    for (const MachineValueInfo& info : MachineValues()) {
        if (std::memcmp(info.field(left), info.field(right), info.count * sizeof(Real)) != 0) {
            return false;
        }
    }
    return left.Title == right.Title;
}

bool OnlyLinkCharacters(const std::string& part) {
    for (const char c : part) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '-' && c != '_' && c != '.') {
            return false;
        }
    }
    return true;
}

// A value near the built-in one that is not short in decimal, keeping every combination rule
// of the built-in data (Xq below Xd, Up rising, M² below Lf·Ld, Mw_large below Mw_small, T1
// before T2); a whole value a whole number.
Real NearBuiltIn(const MachineValueInfo& info, Real builtIn) {
    if (info.whole) {
        return 7.0;
    }
    return std::nextafter(builtIn * 0.97 + 0.001, 1e9);
}

// The first changes values changed: near the built-in ones (not short in decimal), or as an
// exercise changes them (twice the built-in value, 0.5 for a built-in 0).
MachineData WithChanged(std::size_t changes, std::string_view title, bool doubled = false) {
    MachineData data = BuiltInMachineData();
    data.Title = std::string(title);
    std::size_t done = 0;
    for (const MachineValueInfo& info : MachineValues()) {
        if (done == changes) {
            break;
        }
        Real* field = info.field(data);
        for (std::size_t i = 0; i < info.count; ++i) {
            field[i] = !doubled ? NearBuiltIn(info, field[i]) : field[i] == 0 ? 0.5 : 2 * field[i];
        }
        ++done;
    }
    return data;
}

TEST(MachineDataLink, EveryKeyComesBackBitForBit) {
    for (const MachineValueInfo& info : MachineValues()) {
        SCOPED_TRACE(std::string(info.table) + "." + std::string(info.key));
        MachineData sent = BuiltInMachineData();
        Real* field = info.field(sent);
        for (std::size_t i = 0; i < info.count; ++i) {
            field[i] = NearBuiltIn(info, field[i]);
        }
        MachineData received;
        ASSERT_EQ(ThroughTheLink(sent, &received), "");
        EXPECT_TRUE(SameBits(received, sent));
        EXPECT_TRUE(OnlyLinkCharacters(MachineDataLinkPart(sent)));
        // The reader says which key the link set.
        EXPECT_EQ(received.Source.keys,
                  std::vector<std::string>{std::string(info.table) + "." + std::string(info.key)});
    }
    // Every value changed at once, a negative zero, the ends of the ranges.
    MachineData all = WithChanged(MachineValues().size(), "Übung 3: Läufer x2 «R'r»");
    MachineData received;
    ASSERT_EQ(ThroughTheLink(all, &received), "");
    EXPECT_TRUE(SameBits(received, all));
    MachineData ends = BuiltInMachineData();
    ends.InductionModel.Rs = -0.0;
    ends.InductionReal.RFe = 10000000.0;
    ends.InductionReal.Rr = 0.001;
    ends.LoadStep.MwSmall = -0.1;
    ends.LoadStep.A = -20.0;
    ends.InductionLoading.polePairs = 50.0;
    ASSERT_EQ(ThroughTheLink(ends, &received), "");
    EXPECT_TRUE(SameBits(received, ends));
    EXPECT_TRUE(std::signbit(received.InductionModel.Rs));
}

// The part of a known data set, entry by entry as the form's rules build it.
TEST(MachineDataLink, ThePartFollowsTheForm) {
    MachineData data = BuiltInMachineData();
    data.Title = "Übung";
    data.InductionModel.Rr = 2.0;   // table B (the second), key D (the fourth)
    data.InductionModel.Xh = 12.5;  // key F
    data.LoadStep.MwSmall = -20.25; // table H, key K
    data.SalientPole.Up = {0.0, 0.25, 1.0, 2.0};
    const std::string part = MachineDataLinkPart(data);
    // "Übung" in UTF-8 is C3 9C 62 75 6E 67: base64url w5xidW5n.
    EXPECT_EQ(part.substr(0, part.size() - 6), "1.BD2BF12p5ED0_0p25_1_2HKm20p25.w5xidW5n.");
    EXPECT_EQ(part.size() - part.rfind('.') - 1, 6u);
    std::string toml;
    std::string error;
    ASSERT_TRUE(MachineDataLinkToml(part, &toml, &error)) << error;
    EXPECT_EQ(toml, "title = \"Übung\"\n[induction_model]\nRr = 2\nXh = 12.5\n[salient_pole]\n"
                    "Up = [0, 0.25, 1, 2]\n[load_step]\nMw_small = -20.25\n");
    // The built-in data: no entries, no title.
    EXPECT_EQ(MachineDataLinkPart(BuiltInMachineData()).substr(0, 4), "1...");
}

TEST(MachineDataLink, EveryCutAndEveryChangedCharacterIsRefused) {
    const MachineData data = WithChanged(2, "Übung 3");
    const std::string part = MachineDataLinkPart(data);
    for (const Language language : {Language::German, Language::English}) {
        const LanguageGuard inLanguage(language);
        const std::string message =
            language == Language::German ? "Der Link ist unvollständig" : "The link is incomplete";
        for (std::size_t length = 0; length < part.size(); ++length) {
            SCOPED_TRACE(part.substr(0, length));
            std::string toml = "untouched";
            std::string error;
            EXPECT_FALSE(MachineDataLinkToml(part.substr(0, length), &toml, &error));
            EXPECT_EQ(error, message);
            EXPECT_EQ(toml, "untouched");
        }
    }
    // One character changed anywhere, into any other of the link's characters.
    const std::string characters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.";
    for (std::size_t at = 0; at < part.size(); ++at) {
        for (const char c : characters) {
            if (c == part[at]) {
                continue;
            }
            std::string changed = part;
            changed[at] = c;
            std::string toml;
            std::string error;
            EXPECT_FALSE(MachineDataLinkToml(changed, &toml, &error)) << changed;
        }
    }
    // Something after the part (a full stop that a mail program took into the link).
    std::string toml;
    std::string error;
    EXPECT_FALSE(MachineDataLinkToml(part + ".", &toml, &error));
}

// What the form allows but no data file holds is the reader's to refuse, with its message.
TEST(MachineDataLink, ValuesOutsideTheirRangesGetTheReadersMessage) {
    MachineData data = BuiltInMachineData();
    data.InductionModel.Xh = 0.0;
    MachineData received;
    EXPECT_EQ(ThroughTheLink(data, &received),
              "link, Zeile 2: [induction_model] Xh = 0 liegt außerhalb des erlaubten Bereichs "
              "0.01 bis 100000 Ω");
    data = BuiltInMachineData();
    data.Title = "a\tb";
    EXPECT_EQ(ThroughTheLink(data, &received),
              "link, Zeile 1: title enthält das Steuerzeichen \\t (U+0009); ein Titel ist eine "
              "Zeile ohne Steuerzeichen");
}

TEST(MachineDataLink, LengthsOfOneTwoAndTenChangedValues) {
    for (const std::size_t changes : {1u, 2u, 10u}) {
        for (const std::string_view title : {"", "Übung 3"}) {
            const std::string part = MachineDataLinkPart(WithChanged(changes, title, true));
            std::cout << "[ link     ] " << changes << " changed, title \"" << title
                      << "\": d=" << part << " (" << part.size() + 2 << " characters)\n";
            EXPECT_TRUE(OnlyLinkCharacters(part));
            if (changes <= 2) {
                EXPECT_LE(part.size() + 2, 120u);
            }
        }
    }
}

} // namespace
