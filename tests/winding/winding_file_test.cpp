// The winding data file reader: layouts of the 50 codes, line ends, the end-of-file byte, the
// title line, the search folders, and the messages for missing, malformed and odd files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/language.h"
#include "platform/text.h"
#include "winding/winding_file.h"
#include "winding_test_support.h"

namespace {

// Writes small data files into a temporary folder, reads them with ReadWindingFile or
// ReadWindingFileFrom, and compares the data set that the read leaves in CurrentWinding(). That
// data set is one shared state which the next read replaces, so each check has to follow its own
// read. Failure tests load a good file between writing the bad one and reading it, which shows
// that the codes are cleared and not merely still zero. Most inputs are built from the same two
// fixture layers and run through tables of cases; the later tests cover odd paths, the size limit
// and the order of the search folders.
constexpr Real pi = std::numbers::pi;

// Codes of the fixtures: every phase in both directions and an empty place, shifted between
// the layers so that a layer read from the wrong place shows; slot 25 repeats slot 1.
std::vector<int> FixtureLayer(int shift) {
    const int cycle[7] = {1, -3, 2, -1, 3, -2, 0};
    std::vector<int> v;
    // The seven codes are distinct, so with shifts 0 and 3 no slot has the same code in both
    // layers: slot 1 is 1 above and -1 below, slot 2 is -3 above and 3 below.
    for (int i = 0; i < 24; ++i) {
        v.push_back(cycle[(i + shift) % 7]);
    }
    // Slot 25 is copied and not taken from the cycle. For shift 0 the cycle would go on with
    // cycle[24 % 7] = cycle[3] = -1, which differs from slot 1's code 1, and the reader would
    // refuse the file.
    v.push_back(v[0]);
    return v;
}
// These two and longTitle must stay above the tables that use them: objects of one source file
// that are initialized at run time are built in the order of their definitions.
const std::vector<int> upperCodes = FixtureLayer(0);
const std::vector<int> lowerCodes = FixtureLayer(3);

// Takes the codes from index from up to, but not including, index to. The separator stands only
// between codes, so callers add their own blank or line end around the result: Join(lowerCodes, 0,
// 3) gives "-1 3 -2".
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
    // The digits in the header and in the last line are there on purpose: if the reader counted
    // them as codes, the layers would shift or the title would be wrong. The words after the
    // layers show that text behind the 25th and the 50th number is passed over.
    return "Kopfzeile 1 2 3" + eol + Layer(upperCodes) + "  Oberschicht" + eol + Layer(lowerCodes) +
           "  Unterschicht" + eol + title + eol + "Nachspann 9 9" + eol;
}

// Reads a good file first, so that the failed read after it shows that it clears the data set.
void ReadGoodFile(const FixtureDir& dir) {
    dir.Write("GOOD.DAT", Standard("\r\n"));
    // A failed ASSERT leaves only this helper, not the test that called it. The path carries its
    // folder, so the file is found whatever the current folder is.
    ASSERT_TRUE(ReadWindingFile((dir.path() / "GOOD.DAT").string()));
    // Slot 1 of the upper layer is 1 here, which gives the callers' later check for 0.0 its
    // meaning.
    ASSERT_NE(CurrentWinding().LayerA[1], 0.0);
    ASSERT_NE(CurrentWinding().DataSetTitle, "");
}

// Only the title varies between the cases. Whatever the layout, the codes must come out as
// upperCodes and lowerCodes, so a new case has to spell exactly these 50 values.
struct ReadCase {
    const char* label;
    std::string content;
    std::string title;
};

// Longer than the 255 bytes a title may keep, so the cut shows.
const std::string longTitle(300, 'x');

// The layouts differ in where lines break and in what follows the 50th number. In the case with
// decimals and exponents the first five numbers are 1, -3, 2, -1 and 3 written otherwise, and Join
// supplies the rest from index 5. An end-of-file byte right after the 50th number leaves the title
// empty, although a title line follows it.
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
        // ASSERT and not EXPECT, since after a failed read the comparisons below would only add 50
        // follow-up failures.
        ASSERT_TRUE(ReadWindingFile("TEST.DAT")) << CurrentWinding().Problem;
        EXPECT_EQ(CurrentWinding().Problem, "");
        for (int i = 1; i <= 25; ++i) {
            SCOPED_TRACE(i);
            // Slots count from 1 and the vectors from 0, so slot 25 is compared with element 24.
            EXPECT_EQ(CurrentWinding().LayerA[i], upperCodes[i - 1]);
            EXPECT_EQ(CurrentWinding().LayerB[i], lowerCodes[i - 1]);
        }
        EXPECT_EQ(CurrentWinding().DataSetTitle, c.title);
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
    // The sign of a code changes only the direction; angle and colour depend on its amount. Code
    // -3 gives direction -1 and (3 - 1) * 2 pi / 3 = 4 pi / 3, the same angle as code 3.
    const Expect expects[] = {
        {1, 1, 0, 14},          {-1, -1, 0, 14},
        {2, 1, 2 * pi / 3, 12}, {-2, -1, 2 * pi / 3, 12},
        {3, 1, 4 * pi / 3, 11}, {-3, -1, 4 * pi / 3, 11},
    };
    // Ends at 24 because slot 25 has no fill colour, though its code equals that of slot 1.
    for (int i = 1; i <= 24; ++i) {
        SCOPED_TRACE(i);
        const int code = upperCodes[i - 1];
        // An empty place has no row in the table. Its phase is left out here, as the formula gives
        // (0 - 1) * 2 pi / 3 for it, an angle without use when the direction factor is 0.
        if (code == 0) {
            EXPECT_EQ(CurrentWinding().DirectionA[i], 0.0);
            EXPECT_EQ(CurrentWinding().FillColorA[i], 0);
            continue;
        }
        for (const Expect& e : expects) {
            if (e.code == code) {
                EXPECT_EQ(CurrentWinding().DirectionA[i], e.direction);
                EXPECT_NEAR(CurrentWinding().PhaseA[i], e.phase, 1e-12);
                EXPECT_EQ(CurrentWinding().FillColorA[i], e.color);
            }
        }
    }
}

TEST(WindingFileTest, OppositeCodesOfOnePhaseInOneSlot) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    // Slot 1: -2 above, +2 below; slot 2: 1.5 and 7 (no phase code); slot 3: -0.
    std::string zeros;
    // 21 zeros bring both layers to 25 codes: three codes before and one after them in the upper
    // layer, two before and two after in the lower one. A change to either list must keep that
    // sum, or codes move into the other layer.
    for (int i = 0; i < 21; ++i) {
        zeros += " 0";
    }
    // Slot 25 repeats slot 1, in the lower layer written otherwise.
    const std::string upper = "-2 1.5 -0" + zeros + " -2";
    const std::string lower = "+2.0E0 7" + zeros + " 0 2";
    dir.Write("TEST.DAT", "Kopf\r\n" + upper + "\r\n" + lower + "\r\nT\r\n");
    ASSERT_TRUE(ReadWindingFile("TEST.DAT")) << CurrentWinding().Problem;
    EXPECT_EQ(CurrentWinding().DirectionA[1], -1.0);
    EXPECT_EQ(CurrentWinding().DirectionB[1], 1.0);
    // Opposite codes share the angle and differ only in the direction factor checked above.
    EXPECT_NEAR(CurrentWinding().PhaseA[1], 2 * pi / 3, 1e-12);
    EXPECT_NEAR(CurrentWinding().PhaseB[1], 2 * pi / 3, 1e-12);
    EXPECT_EQ(CurrentWinding().FillColorA[1], 12);
    EXPECT_EQ(CurrentWinding().FillColorB[1], 12);
    // Codes outside the phase codes: the phase formula holds, the fill is the marker colour.
    EXPECT_EQ(CurrentWinding().LayerA[2], 1.5);
    EXPECT_EQ(CurrentWinding().DirectionA[2], 1.0);
    // (1.5 - 1) * 2 pi / 3 = pi / 3, so the formula is not limited to whole codes.
    EXPECT_NEAR(CurrentWinding().PhaseA[2], pi / 3, 1e-12);
    EXPECT_EQ(CurrentWinding().FillColorA[2], InvalidCodeColor);
    // (7 - 1) * 2 pi / 3 = 4 pi: the angle is kept as calculated, not brought back into one turn.
    EXPECT_NEAR(CurrentWinding().PhaseB[2], 4 * pi, 1e-12);
    EXPECT_EQ(CurrentWinding().FillColorB[2], InvalidCodeColor);
    // Minus zero counts as an empty place: no direction, and no marker colour either.
    EXPECT_EQ(CurrentWinding().DirectionA[3], 0.0);
    EXPECT_EQ(CurrentWinding().FillColorA[3], 0);
    // Slot 25 closes the curves and is not drawn: it has no fill colour.
    EXPECT_EQ(CurrentWinding().DirectionB[25], 1.0);
    EXPECT_EQ(CurrentWinding().FillColorB[25], 0);
}

// The expected text is only the start of the message, because the one for a missing file continues
// with the search folders.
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
            // The content "\x01" is a mark for a file of zero bytes. Truly empty content already
            // means that no file is written, so it can't express this case.
            dir.Write(c.fileName, c.content == "\x01" ? "" : c.content);
        }
        // Has to come after the bad file is written and directly before it is read, so that the
        // data set is filled when the failing read starts.
        ReadGoodFile(dir);
        EXPECT_FALSE(ReadWindingFile(c.fileName));
        EXPECT_EQ(CurrentWinding().Problem.substr(0, c.problemStart.size()), c.problemStart)
            << CurrentWinding().Problem;
        EXPECT_EQ(CurrentWinding().LayerA[1], 0.0);
        // Keeps one case's file from being found by the next. For the missing file there is
        // nothing to remove, which remove reports by its return value and not as an error.
        std::filesystem::remove(dir.path() / c.fileName);
    }
}

// Slot 25 is slot 1 again: a file that gives it another code in either layer is refused with
// the layer, the two codes as written and the line of slot 25's code; the upper layer is read
// first, so its fault is the one named when both layers have one.
TEST(WindingFileTest, RefusesASlot25ThatDiffersFromSlot1) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    // Both strings stop at slot 24; each case adds its own code for slot 25. Where a layer should
    // be correct, the case uses Layer instead, which brings the right one along.
    const std::string upper = Join(upperCodes, 0, 24);
    const std::string lower = Join(lowerCodes, 0, 24);
    const struct {
        const char* label;
        std::string content;
        std::string problem;
    } cases[] = {
        {"upper layer", "Kopf\r\n" + upper + " -2\r\n" + Layer(lowerCodes) + "\r\nT\r\n",
         "TEST.DAT, Zeile 2: Nut 25 wiederholt Nut 1, hier aber Oberschicht -2 statt 1"},
        {"lower layer, codes as written",
         "Kopf\r\n" + Layer(upperCodes) + "\r\n" + lower + " 1.0e0\r\nT\r\n",
         "TEST.DAT, Zeile 3: Nut 25 wiederholt Nut 1, hier aber Unterschicht 1.0e0 statt -1"},
        {"both layers on one line, slot 25 on a line of its own",
         "Kopf\r\n" + upper + "\r\n\r\n3 " + lower + " 2\r\nT\r\n",
         "TEST.DAT, Zeile 4: Nut 25 wiederholt Nut 1, hier aber Oberschicht 3 statt 1"},
        {"the lower layer's slot 25 on the upper layer's line",
         "Kopf\r\n" + Layer(upperCodes) + " " + lower + " 0\r\nT\r\n",
         "TEST.DAT, Zeile 2: Nut 25 wiederholt Nut 1, hier aber Unterschicht 0 statt -1"},
        {"both layers differ", "Kopf\n" + upper + " 0\n" + lower + " 0\nT\n",
         "TEST.DAT, Zeile 2: Nut 25 wiederholt Nut 1, hier aber Oberschicht 0 statt 1"},
        {"a fault further on comes second", "Kopf\n" + upper + " 2\n" + lower + " x\nT\n",
         "TEST.DAT, Zeile 2: Nut 25 wiederholt Nut 1, hier aber Oberschicht 2 statt 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        dir.Write("TEST.DAT", c.content);
        ReadGoodFile(dir);
        EXPECT_FALSE(ReadWindingFile("TEST.DAT"));
        EXPECT_EQ(CurrentWinding().Problem, c.problem);
        EXPECT_EQ(CurrentWinding().LayerA[1], 0.0);
        // The good file has -1 here, so this shows the lower layer being cleared as well.
        EXPECT_EQ(CurrentWinding().LayerB[1], 0.0);
    }
    // The same code written otherwise repeats it.
    dir.Write("TEST.DAT", "Kopf\r\n" + upper + " +1.00\r\n" + lower + " -1e0\r\nT\r\n");
    // The two codes are compared as numbers, not as text: "+1.00" repeats 1 and "-1e0" repeats -1.
    EXPECT_TRUE(ReadWindingFile("TEST.DAT")) << CurrentWinding().Problem;
}

// The English caption stands on the line right after the title, behind the mark "English:";
// the title stays as it is, and a file without the mark has no English caption.
TEST(WindingFileTest, ReadsTheEnglishCaptionAfterTheTitle) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    const std::string layers = Layer(upperCodes) + "\r\n" + Layer(lowerCodes) + "\r\n";
    const std::string longCaption(300, 'e');
    // The mark counts only in this spelling, at the very start of the line directly after the
    // title. An over-long title is cut to 255 bytes, but the rest of its line is still passed
    // over, otherwise the caption would not be found. The literal with \x81 is split because the
    // "b" after it would be read as a further hex digit.
    const struct {
        const char* label;
        std::string afterLayers;
        std::string title;
        std::string english;
    } cases[] = {
        {"caption after the mark", "Titel\r\nEnglish: Title\r\nmehr\r\n", "Titel", "Title"},
        {"blanks and tabs after the mark skipped, trailing ones kept",
         "Titel\r\nEnglish:\t  Title  \r\n", "Titel", "Title  "},
        {"no blank after the mark", "Titel\r\nEnglish:Title\r\n", "Titel", "Title"},
        {"CR alone ends the lines", "Titel\rEnglish: Title\rmehr", "Titel", "Title"},
        {"LF alone, no line end at the end", "Titel\nEnglish: Title", "Titel", "Title"},
        {"code page 437 caption", "120\xF8-Zonen\r\nEnglish: 120\xF8 phase belts\r\n",
         "120\xF8-Zonen", "120\xF8 phase belts"},
        {"over-long caption keeps 255 characters", "Titel\r\nEnglish: " + longCaption + "\r\n",
         "Titel", longCaption.substr(0, 255)},
        {"end-of-file byte ends the caption", "Titel\r\nEnglish: Ti\x1Atle\r\n", "Titel", "Ti"},
        {"empty title line", "\r\nEnglish: Title\r\n", "", "Title"},
        {"over-long title, caption on the next line",
         std::string(300, 't') + "\r\nEnglish: Title\r\n", std::string(255, 't'), "Title"},
        {"the mark alone", "Titel\r\nEnglish:   \r\n", "Titel", ""},
        {"no caption line",
         "Titel\r\nGegen\x81"
         "ber DAHL2.DAT ...\r\n",
         "Titel", ""},
        {"no line after the title", "Titel", "Titel", ""},
        {"mark written otherwise", "Titel\r\nenglish: Title\r\n", "Titel", ""},
        {"mark not at the line start", "Titel\r\n English: Title\r\n", "Titel", ""},
        {"mark two lines after the title", "Titel\r\n\r\nEnglish: Title\r\n", "Titel", ""},
        {"mark on the title line", "English: Title\r\n", "English: Title", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        dir.Write("TEST.DAT", "Kopf\r\n" + layers + c.afterLayers);
        // The layers are valid in every case, so a caption that is absent or misspelt must never
        // make the read fail.
        ASSERT_TRUE(ReadWindingFile("TEST.DAT")) << CurrentWinding().Problem;
        EXPECT_EQ(CurrentWinding().DataSetTitle, c.title);
        EXPECT_EQ(CurrentWinding().EnglishTitle, c.english);
    }
    // Both layers and the title on one line: the caption follows on the next.
    dir.Write("TEST.DAT", "Kopf\r\n" + Layer(upperCodes) + " " + Layer(lowerCodes) +
                              " Rest\r\nTitel\r\nEnglish: Title\r\n");
    ASSERT_TRUE(ReadWindingFile("TEST.DAT")) << CurrentWinding().Problem;
    EXPECT_EQ(CurrentWinding().EnglishTitle, "Title");
}

// The caption a screen shows: the English one in English where the file has one, else the
// title, which German always shows.
TEST(WindingFileTest, CaptionInTheLanguageInForce) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    const std::string layers = Layer(upperCodes) + "\r\n" + Layer(lowerCodes) + "\r\n";
    dir.Write("BEIDE.DAT", "Kopf\r\n" + layers + "Titel\r\nEnglish: Title\r\n");
    dir.Write("EIGEN.DAT", "Kopf\r\n" + layers + "Eigener Titel\r\n");
    const struct {
        const char* fileName;
        Language language;
        const char* caption;
    } cases[] = {
        {"BEIDE.DAT", Language::German, "Titel"},
        {"BEIDE.DAT", Language::English, "Title"},
        {"EIGEN.DAT", Language::German, "Eigener Titel"},
        {"EIGEN.DAT", Language::English, "Eigener Titel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fileName) + (c.language == Language::English ? " en" : " de"));
        ASSERT_TRUE(ReadWindingFile(c.fileName)) << CurrentWinding().Problem;
        // The language is set only after the read, so the choice has to be made when
        // DataSetCaption is called; the data set holds both texts. No ASSERT stands between this
        // line and ResetLanguage, so a wrong caption can't leave the language changed for later
        // tests.
        SetLanguage(c.language);
        EXPECT_EQ(DataSetCaption(), c.caption);
        ResetLanguage();
    }
}

// The six shipped files keep their German title for every reader and carry an English caption
// in the glossary's words; slot 25 repeats slot 1 in both layers.
TEST(WindingFileTest, ShippedFilesCarryBothCaptions) {
    const WorkingDirectory inData(ShippedDataDir());
    // The texts are compared byte by byte as the files hold them, with the degree sign as the code
    // page 437 byte F8, not as UTF-8.
    const struct {
        const char* fileName;
        const char* title;
        const char* english;
    } files[] = {
        {"DAHL1.DAT", "Dahlander 8/4, y=3 Nuten: 8 Pole, Dreieck (120\xF8-Zonen)",
         "Dahlander 8/4, y=3 slots: 8 poles, delta (120\xF8 phase belts)"},
        {"DAHL2.DAT", "Dahlander 8/4, y=3 Nuten: 4 Pole, Doppelstern (60\xF8-Zonen)",
         "Dahlander 8/4, y=3 slots: 4 poles, double star (60\xF8 phase belts)"},
        {"DAHL3.DAT", "Dahlander 8/4, y=4 Nuten: 8 Pole, Dreieck (120\xF8-Zonen)",
         "Dahlander 8/4, y=4 slots: 8 poles, delta (120\xF8 phase belts)"},
        {"DAHL4.DAT", "Dahlander 8/4, y=4 Nuten: 4 Pole, Doppelstern (60\xF8-Zonen)",
         "Dahlander 8/4, y=4 slots: 4 poles, double star (60\xF8 phase belts)"},
        {"SPSZW2.DAT", "Schleifenwicklung 2p=4, q=2, Spulenweite 5/6 (gesehnt)",
         "Lap winding 2p=4, q=2, coil pitch 5/6 (short-pitched)"},
        {"SPSZW3.DAT", "Schleifenwicklung 2p=4, q=2, Spulenweite 6/6 (Durchmesser)",
         "Lap winding 2p=4, q=2, coil pitch 6/6 (full pitch)"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.fileName);
        ASSERT_TRUE(ReadWindingFile(f.fileName)) << CurrentWinding().Problem;
        EXPECT_EQ(CurrentWinding().DataSetTitle, f.title);
        EXPECT_EQ(CurrentWinding().EnglishTitle, f.english);
        EXPECT_EQ(CurrentWinding().LayerA[25], CurrentWinding().LayerA[1]);
        EXPECT_EQ(CurrentWinding().LayerB[25], CurrentWinding().LayerB[1]);
    }
}

// ---- Paths that are not a readable winding file --------------------------------------------

namespace fs = std::filesystem;

// A file that the test process can still open after chmod 000 means it runs with the rights
// to read anything (root): permission bits cannot make a file unreadable then.
bool PermissionBitsBind(const fs::path& file) {
    // The file must exist when this is called: a missing one fails to open too and would look like
    // one protected by its permission bits.
    std::ifstream in(file, std::ios::binary);
    return !in.is_open();
}

// Under root, whom permission bits do not stop: the reader's message from a child process
// that has given up root for the user nobody (65534); the fixture folders are world-readable.
std::string ProblemAsNobody(const std::vector<std::string>& folders) {
    int channel[2];
    if (pipe(channel) != 0) {
        return "pipe failed";
    }
    // The rights are dropped in a child because a process that gives up root in this way can't
    // take it back, and the remaining tests need theirs. The child reads into its own copy of the
    // data set, so its message has to come back through the pipe.
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // The group goes first: once setuid has given up root, setgid would no longer be
        // permitted.
        const bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
        const bool ok = dropped && !ReadWindingFileFrom("DAHL1.DAT", folders);
        // Three outcomes share the one text sent back. Only the reader's own message can equal the
        // expected one; the other two say what went wrong, and the title tells which of the two
        // files was read.
        const std::string text = !dropped ? "could not become nobody"
                                 : ok     ? CurrentWinding().Problem
                                          : "read as nobody: " + CurrentWinding().DataSetTitle;
        const ssize_t written = write(channel[1], text.data(), text.size());
        // _exit ends the child here without exit handlers and without flushing output buffers
        // copied from the parent. Returning instead would run the rest of the tests a second time.
        _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    // Must come before the loop: read reports the end of the data only when no process holds the
    // writing end open, so with this copy open the loop would never finish.
    close(channel[1]);
    std::string text;
    char chunk[256];
    ssize_t got = 0;
    while ((got = read(channel[0], chunk, sizeof chunk)) > 0) {
        text.append(chunk, static_cast<std::size_t>(got));
    }
    close(channel[0]);
    int status = 0;
    // Collects the ended child. It comes after the pipe is drained, so a child still writing is
    // never waited for while nobody reads.
    waitpid(child, &status, 0);
    return text;
}

// Puts a zero byte beside each character, which is correct for ASCII text only: "K" becomes 4B 00,
// or 00 4B when bigEndian is set. No byte order mark is added; the cases that want one put it in
// front.
std::string Utf16(const std::string& text, bool bigEndian) {
    std::string out;
    for (const char c : text) {
        out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return out;
}

struct PathCase {
    const char* label;
    std::function<void(const fs::path& file)> make; // makes DAHL1.DAT in the current folder
    std::string problem;                            // the whole message
};

const std::string utf16Problem =
    "DAHL1.DAT: Text in UTF-16; erwartet ein Byte je Zeichen (Codepage 437)";

// The FIFO and the endless device would block or never end if simply opened and read, so the
// reader has to look at the kind of path first. Bytes outside printable ASCII appear in the
// messages as \x and two hex digits, even where code page 437 has a letter for them.
const PathCase pathCases[] = {
    {"a directory", [](const fs::path& f) { fs::create_directory(f); },
     "DAHL1.DAT: ist ein Ordner, keine Datei"},
    {"a FIFO without a writer", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); },
     "DAHL1.DAT: ist eine Pipe (FIFO), keine Datei"},
    {"a symbolic link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
     "DAHL1.DAT: ist ein Ger\xC3\xA4t, keine Datei"},
    {"a symbolic link to a missing file",
     [](const fs::path& f) { fs::create_symlink("FEHLT.DAT", f); },
     "DAHL1.DAT: ist ein Verweis auf eine fehlende Datei"},
    {"a 2 GB sparse file",
     [](const fs::path& f) {
         std::ofstream(f, std::ios::binary) << "Kopf\r\n";
         // Extends the file without writing its content, so the 2147483648 bytes, one more than a
         // signed 32-bit number can hold, take hardly any disk space.
         fs::resize_file(f, 2147483648u);
     },
     "DAHL1.DAT: zu gro\xC3\x9F (2147483648 Bytes, h\xC3\xB6"
     "chstens 1048576)"},
    {"one byte over the limit",
     [](const fs::path& f) {
         // The blanks alone are 1048577 bytes; the standard text comes on top, so the expected
         // message adds both sizes.
         std::ofstream(f, std::ios::binary) << Standard("\r\n") << std::string(1048577, ' ');
     },
     "DAHL1.DAT: zu gro\xC3\x9F (" + std::to_string(Standard("\r\n").size() + 1048577) +
         " Bytes, h\xC3\xB6"
         "chstens 1048576)"},
    {"byte FF in a number",
     [](const fs::path& f) {
         // The literal is split after \xFF, as the 3 would otherwise be taken as part of the hex
         // number.
         std::ofstream(f, std::ios::binary) << "Kopf\r\n1 2 \xFF"
                                               "3 4\r\n";
     },
     "DAHL1.DAT, Zeile 2: Zahl erwartet, gefunden \"\\xFF3\""},
    {"code page 437 letter and control byte in a number",
     [](const fs::path& f) {
         std::ofstream(f, std::ios::binary) << "Kopf\r\n1\r\n2\x84\x01\x7F"
                                               "5\r\n";
     },
     "DAHL1.DAT, Zeile 3: Zahl erwartet, gefunden \"2\\x84\\x01\\x7F"
     "5\""},
    {"UTF-16 little-endian with byte order mark",
     [](const fs::path& f) {
         std::ofstream(f, std::ios::binary) << "\xFF\xFE" + Utf16(Standard("\r\n"), false);
     },
     utf16Problem},
    {"UTF-16 big-endian with byte order mark",
     [](const fs::path& f) {
         std::ofstream(f, std::ios::binary) << "\xFE\xFF" + Utf16(Standard("\r\n"), true);
     },
     utf16Problem},
    {"UTF-16 little-endian without byte order mark",
     [](const fs::path& f) {
         // Without a mark, the zero bytes beside the characters are all that tells this file from
         // one with a byte per character.
         std::ofstream(f, std::ios::binary) << Utf16(Standard("\r\n"), false);
     },
     utf16Problem},
    {"UTF-16 big-endian without byte order mark",
     [](const fs::path& f) { std::ofstream(f, std::ios::binary) << Utf16(Standard("\r\n"), true); },
     utf16Problem},
    {"no read permission",
     [](const fs::path& f) {
         std::ofstream(f, std::ios::binary) << Standard("\r\n", "Lokal");
         // The stream above is a temporary and already closed here, so its text is written before
         // all permission bits are taken away.
         fs::permissions(f, fs::perms::none);
     },
     "DAHL1.DAT: nicht lesbar (keine Leseberechtigung)"},
};

// Each odd DAHL1.DAT in the current folder is reported as it is, although a good file of that
// name lies in the next search folder: the student sees why the file put there is not read,
// never another data set.
TEST(WindingFileTest, ReportsPathsThatAreNotReadableWindingFiles) {
    const FixtureDir dir;
    fs::create_directories(dir.path() / "work");
    fs::create_directories(dir.path() / "installed");
    dir.Write("installed/DAHL1.DAT", Standard("\r\n", "Installiert"));
    const WorkingDirectory inDir(dir.path() / "work");
    // The folder with the good file comes second. A reader that went on searching after an odd
    // file would succeed and return the title "Installiert".
    const std::vector<std::string> folders = {"", (dir.path() / "installed").string()};
    for (const PathCase& c : pathCases) {
        SCOPED_TRACE(c.label);
        const fs::path file = dir.path() / "work" / "DAHL1.DAT";
        c.make(file);
        if (c.label == std::string("no read permission") && !PermissionBitsBind(file)) {
            // The child inherits the current folder, so the empty folder name still means "work"
            // for it.
            EXPECT_EQ(ProblemAsNobody(folders), c.problem);
            fs::remove(file);
            continue;
        }
        ReadGoodFile(dir);
        EXPECT_FALSE(ReadWindingFileFrom("DAHL1.DAT", folders));
        EXPECT_EQ(CurrentWinding().Problem, c.problem);
        // The text console shows messages in code page 437, so even escaped bytes and umlauts must
        // have a form there.
        EXPECT_TRUE(Utf8ToCp437(CurrentWinding().Problem)) << "message outside code page 437";
        EXPECT_EQ(CurrentWinding().LayerA[1], 0.0);
        EXPECT_EQ(CurrentWinding().DataSetTitle, "");
        // The path is left as it was.
        EXPECT_TRUE(fs::exists(fs::symlink_status(file)));
        // Again without following links, so that the permissions of /dev/zero are never touched.
        // Regular files get their owner rights back after the case that removed them all.
        if (fs::is_regular_file(fs::symlink_status(file))) {
            fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
        }
        // Handles every kind of path made above: a folder is removed with its content, a link
        // without its target.
        fs::remove_all(file);
    }
}

TEST(WindingFileTest, ReadsAFileOfExactlyTheLimit) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    const std::string content = Standard("\r\n", "Grenze");
    // The blanks follow the last line, where they change neither codes nor title, and bring the
    // file to the limit itself, which is still accepted.
    dir.Write("DAHL1.DAT", content + std::string(WindingFileMaxBytes - content.size(), ' '));
    // Ties the constant to the number that the messages in pathCases spell out, so a changed limit
    // shows here too.
    ASSERT_EQ(fs::file_size(dir.path() / "DAHL1.DAT"), 1048576u);
    ASSERT_TRUE(ReadWindingFileFrom("DAHL1.DAT", {""})) << CurrentWinding().Problem;
    EXPECT_EQ(CurrentWinding().DataSetTitle, "Grenze");
}

// The current folder first; a name missing there is taken from the next folder that has it.
TEST(WindingFileTest, SearchesTheFoldersInOrder) {
    const FixtureDir dir;
    for (const char* sub : {"work", "second", "third"}) {
        fs::create_directories(dir.path() / sub);
    }
    dir.Write("work/A.DAT", Standard("\r\n", "aktuell"));
    dir.Write("second/A.DAT", Standard("\r\n", "zweiter A"));
    dir.Write("second/B.DAT", Standard("\r\n", "zweiter B"));
    dir.Write("third/B.DAT", Standard("\r\n", "dritter B"));
    dir.Write("third/C.DAT", Standard("\r\n", "dritter C"));
    dir.Write("third/D.DAT", "Kopf\r\n1 x\r\n");
    const WorkingDirectory inDir(dir.path() / "work");
    const std::string second = (dir.path() / "second").string();
    const std::string third = (dir.path() / "third").string();
    // A lies in the first two folders, B in the last two and C in the third only, so each title
    // proves which folder was used. D is in the third folder with a fault, and E is nowhere.
    const std::vector<std::string> folders = {"", second, third};
    const struct {
        const char* name;
        const char* title;
    } found[] = {{"A.DAT", "aktuell"}, {"B.DAT", "zweiter B"}, {"C.DAT", "dritter C"}};
    for (const auto& f : found) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(ReadWindingFileFrom(f.name, folders)) << CurrentWinding().Problem;
        EXPECT_EQ(CurrentWinding().DataSetTitle, f.title);
        EXPECT_EQ(CurrentWinding().LayerB[25], lowerCodes[24]);
    }
    // A fault in a file found in a search folder names that file with its folder.
    EXPECT_FALSE(ReadWindingFileFrom("D.DAT", folders));
    EXPECT_EQ(CurrentWinding().Problem, third + "/D.DAT, Zeile 2: Zahl erwartet, gefunden \"x\"");
    EXPECT_FALSE(ReadWindingFileFrom("E.DAT", folders));
    EXPECT_EQ(CurrentWinding().Problem,
              "E.DAT: Datei nicht gefunden\n(gesucht im aktuellen Verzeichnis, in " + second +
                  " und in " + third + ")");
    // A name with a path is read there only.
    EXPECT_FALSE(ReadWindingFileFrom("./B.DAT", folders));
    EXPECT_EQ(CurrentWinding().Problem,
              "./B.DAT: Datei nicht gefunden\n(gesucht im aktuellen Verzeichnis)");
}

// The installed program finds its data beside its own executable, wherever the prefix lies.
TEST(WindingFileTest, DataFolderBesideTheExecutableComesSecond) {
    const std::vector<std::string> folders = WindingDataFolders();
    // Stops the test here if the list is too short, since folders[0] and folders[1] are read
    // below.
    ASSERT_GE(folders.size(), 2u);
    EXPECT_EQ(folders[0], "");
    // On Linux this link leads to the running program, here the test itself. Its folder's parent
    // is the prefix: /p/bin/test gives /p and from there /p/share.
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(folders[1], (exe.parent_path().parent_path() / "share" / "kelvanor").string());
    // Compares each folder with those before it, so every pair is looked at once.
    for (std::size_t i = 1; i < folders.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(folders[i], folders[j]) << "a folder searched twice";
        }
    }
}

} // namespace
