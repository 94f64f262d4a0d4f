// The winding data file reader: layouts of the 50 codes, line ends, the end-of-file byte, the
// title line, and the messages for missing and malformed files.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "winding/winding_file.h"
#include "winding_test_support.h"

namespace {

constexpr Real pi = std::numbers::pi;

// Codes of the fixtures: every phase in both directions and an empty place, shifted between
// the layers so that a layer read from the wrong place shows.
const std::vector<int> upperCodes = [] {
    const int cycle[7] = {1, -3, 2, -1, 3, -2, 0};
    std::vector<int> v;
    for (int i = 0; i < 25; ++i) {
        v.push_back(cycle[i % 7]);
    }
    return v;
}();
const std::vector<int> lowerCodes = [] {
    const int cycle[7] = {1, -3, 2, -1, 3, -2, 0};
    std::vector<int> v;
    for (int i = 0; i < 25; ++i) {
        v.push_back(cycle[(i + 3) % 7]);
    }
    return v;
}();

std::string Join(const std::vector<int>& codes, std::size_t from, std::size_t to,
                 const std::string& sep = " ") {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        out += (i > from ? sep : "") + std::to_string(codes[i]);
    }
    return out;
}
std::string Layer(const std::vector<int>& codes) {
    return Join(codes, 0, codes.size());
}

// Header line, the two layers with text after them, the title and a further line.
std::string Standard(const std::string& eol, const std::string& title = "Titel der Wicklung") {
    return "Kopfzeile 1 2 3" + eol + Layer(upperCodes) + "  Oberschicht" + eol + Layer(lowerCodes) +
           "  Unterschicht" + eol + title + eol + "Nachspann 9 9" + eol;
}

struct ReadCase {
    const char* label;
    std::string content;
    std::string title;
};

const std::string longTitle(300, 'x');

const ReadCase readCases[] = {
    {"layers on separate lines, CR LF", Standard("\r\n"), "Titel der Wicklung"},
    {"CR alone ends lines", Standard("\r"), "Titel der Wicklung"},
    {"LF alone ends lines", Standard("\n"), "Titel der Wicklung"},
    {"both layers on one line",
     "Kopf\r\n" + Layer(upperCodes) + " " + Layer(lowerCodes) + " Rest 7 8\r\nTitel\r\nmehr\r\n",
     "Titel"},
    {"layers spread over lines, tabs and blanks",
     "Kopf\r\n" + Join(upperCodes, 0, 5, "\t") + "\r\n\r\n  " + Join(upperCodes, 5, 25) + "\r\n" +
         Join(lowerCodes, 0, 10) + "\r\n" + Join(lowerCodes, 10, 25, "   ") + "\r\nTitel\r\n",
     "Titel"},
    {"number after the 25th on its line starts the lower layer",
     "Kopf\r\n" + Layer(upperCodes) + " " + Join(lowerCodes, 0, 3) + " \r\n" +
         Join(lowerCodes, 3, 25) + " Ende\r\nTitel\r\n",
     "Titel"},
    {"empty title line", Standard("\r\n", ""), ""},
    {"end-of-file byte ends the title",
     "Kopf\r\n" + Layer(upperCodes) + "\r\n" + Layer(lowerCodes) + "\r\nTitel\x1A x y\r\nz",
     "Titel"},
    {"end-of-file byte after the 50th number",
     "Kopf\r\n" + Layer(upperCodes) + "\r\n" + Layer(lowerCodes) + "\x1A\r\nTitel\r\n", ""},
    {"title without a line end",
     "Kopf\n" + Layer(upperCodes) + "\n" + Layer(lowerCodes) + "\nTitel", "Titel"},
    {"over-long title keeps 255 characters", Standard("\r\n", longTitle), longTitle.substr(0, 255)},
    {"numbers with decimals and exponents",
     "Kopf\r\n+1.0 -3.00e0 2E+0 -1. 3.0E-0 " + Join(upperCodes, 5, 25) + "\r\n" +
         Layer(lowerCodes) + "\r\nTitel\r\n",
     "Titel"},
    {"code page 437 title", Standard("\r\n", "120\xF8-Zonen, H\x84lfte"),
     "120\xF8-Zonen, H\x84lfte"},
};

TEST(WindingFileTest, ReadsLayersAndTitle) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    for (const ReadCase& c : readCases) {
        SCOPED_TRACE(c.label);
        dir.Write("TEST.DAT", c.content);
        ASSERT_TRUE(ReadWindingFile("TEST.DAT")) << Winding.Problem;
        EXPECT_EQ(Winding.Problem, "");
        for (int i = 1; i <= 25; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Winding.LayerA[i], upperCodes[i - 1]);
            EXPECT_EQ(Winding.LayerB[i], lowerCodes[i - 1]);
        }
        EXPECT_EQ(Winding.DataSetTitle, c.title);
    }
}

TEST(WindingFileTest, DerivesDirectionPhaseAndColour) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    dir.Write("TEST.DAT", Standard("\r\n"));
    ASSERT_TRUE(ReadWindingFile("TEST.DAT"));
    struct Expect {
        int code;
        Real direction;
        Real phase;
        int color;
    };
    const Expect expects[] = {
        {1, 1, 0, 14},          {-1, -1, 0, 14},
        {2, 1, 2 * pi / 3, 12}, {-2, -1, 2 * pi / 3, 12},
        {3, 1, 4 * pi / 3, 11}, {-3, -1, 4 * pi / 3, 11},
    };
    for (int i = 1; i <= 24; ++i) {
        SCOPED_TRACE(i);
        const int code = upperCodes[i - 1];
        if (code == 0) {
            EXPECT_EQ(Winding.DirectionA[i], 0.0);
            EXPECT_EQ(Winding.FillColorA[i], 0);
            continue;
        }
        for (const Expect& e : expects) {
            if (e.code == code) {
                EXPECT_EQ(Winding.DirectionA[i], e.direction);
                EXPECT_NEAR(Winding.PhaseA[i], e.phase, 1e-12);
                EXPECT_EQ(Winding.FillColorA[i], e.color);
            }
        }
    }
}

TEST(WindingFileTest, OppositeCodesOfOnePhaseInOneSlot) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    // Slot 1: -2 above, +2 below; slot 2: 1.5 and 7 (no phase code); slot 3: -0.
    std::string zeros;
    for (int i = 0; i < 22; ++i) {
        zeros += " 0";
    }
    const std::string upper = "-2 1.5 -0" + zeros;
    const std::string lower = "+2.0E0 7" + zeros + " 3";
    dir.Write("TEST.DAT", "Kopf\r\n" + upper + "\r\n" + lower + "\r\nT\r\n");
    ASSERT_TRUE(ReadWindingFile("TEST.DAT")) << Winding.Problem;
    EXPECT_EQ(Winding.DirectionA[1], -1.0);
    EXPECT_EQ(Winding.DirectionB[1], 1.0);
    EXPECT_NEAR(Winding.PhaseA[1], 2 * pi / 3, 1e-12);
    EXPECT_NEAR(Winding.PhaseB[1], 2 * pi / 3, 1e-12);
    EXPECT_EQ(Winding.FillColorA[1], 12);
    EXPECT_EQ(Winding.FillColorB[1], 12);
    // Codes outside the phase codes: the phase formula holds, the fill is the marker colour.
    EXPECT_EQ(Winding.LayerA[2], 1.5);
    EXPECT_EQ(Winding.DirectionA[2], 1.0);
    EXPECT_NEAR(Winding.PhaseA[2], pi / 3, 1e-12);
    EXPECT_EQ(Winding.FillColorA[2], InvalidCodeColor);
    EXPECT_NEAR(Winding.PhaseB[2], 4 * pi, 1e-12);
    EXPECT_EQ(Winding.FillColorB[2], InvalidCodeColor);
    EXPECT_EQ(Winding.DirectionA[3], 0.0);
    EXPECT_EQ(Winding.FillColorA[3], 0);
    // Slot 25 closes the curves and is not drawn: it has no fill colour.
    EXPECT_EQ(Winding.DirectionB[25], 1.0);
    EXPECT_EQ(Winding.FillColorB[25], 0);
}

struct FailCase {
    const char* label;
    const char* fileName;
    std::string content; // not written when empty and the case is the missing file
    std::string problemStart;
};

const FailCase failCases[] = {
    {"missing file", "FEHLT.DAT", "", "FEHLT.DAT: Datei nicht gefunden"},
    {"empty file", "LEER.DAT", "\x01",
     "LEER.DAT: Datei endet vor der 1. Zahl (50 Zahlen erwartet)"},
    {"file ends early", "KURZ.DAT",
     "Kopf\r\n" + Layer(upperCodes) + "\r\n" + Join(lowerCodes, 0, 12) + "\r\n",
     "KURZ.DAT: Datei endet vor der 38. Zahl (50 Zahlen erwartet)"},
    {"end-of-file byte before the 50th number", "KURZ.DAT",
     "Kopf\r\n" + Layer(upperCodes) + "\r\n" + Join(lowerCodes, 0, 20) + "\x1A 1 2 3 4 5\r\n",
     "KURZ.DAT: Datei endet vor der 46. Zahl (50 Zahlen erwartet)"},
    {"text where a number is expected", "DAHL3.DAT",
     "Kopf\r\n" + Layer(upperCodes) + "\r\n1 2\r\n3 x 4\r\n",
     "DAHL3.DAT, Zeile 4: Zahl erwartet, gefunden \"x\""},
    {"decimal comma", "KOMMA.DAT", "Kopf\n1,5 2\n",
     "KOMMA.DAT, Zeile 2: Zahl erwartet, gefunden \"1,5\""},
    {"digit glued to text, CR lines", "TEXT.DAT", "Kopf\r\r1 2 3a\r",
     "TEXT.DAT, Zeile 3: Zahl erwartet, gefunden \"3a\""},
    {"number too large", "GROSS.DAT", "Kopf\n1 1e999\n",
     "GROSS.DAT, Zeile 2: Zahl zu groß: \"1e999\""},
};

TEST(WindingFileTest, ReportsMissingAndMalformedFiles) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    for (const FailCase& c : failCases) {
        SCOPED_TRACE(c.label);
        if (!c.content.empty()) {
            dir.Write(c.fileName, c.content == "\x01" ? "" : c.content);
        }
        Winding.LayerA[1] = 5.0;
        EXPECT_FALSE(ReadWindingFile(c.fileName));
        EXPECT_EQ(Winding.Problem.substr(0, c.problemStart.size()), c.problemStart)
            << Winding.Problem;
        EXPECT_EQ(Winding.LayerA[1], 0.0);
        std::filesystem::remove(dir.path() / c.fileName);
    }
}

} // namespace
