// The winding file reader's messages in English: the same faults as in German, worded in
// English around the same names, numbers and texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/language.h"
#include "winding/winding_file.h"
#include "winding_test_support.h"

namespace {

// Checks the English wording of the winding reader's messages, with the language switched for each
// test by the fixture and put back afterwards. Malformed contents are written into a temporary
// current folder one at a time, read by bare name, and the message left in
// CurrentWinding().Problem is compared with the text beginning each case expects. Two further
// tests compare whole messages, for a list of search folders and for a folder standing where the
// file should be.
struct EnglishCase {
    const char* label;
    const char* fileName;
    std::string content; // the missing file when empty
    std::string problem; // the whole message
};

std::string Zeros(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += " 0";
    }
    return out;
}

const EnglishCase englishCases[] = {
    {"empty folder search", "FEHLT.DAT", "", "FEHLT.DAT: file not found\n(searched "},
    {"file ends early", "KURZ.DAT", "Kopf\n1 2 3\n",
     "KURZ.DAT: file ends before number 4 (50 numbers expected)"},
    {"text where a number is expected", "DAHL3.DAT", "Kopf\n1 2\n3 x 4\n",
     "DAHL3.DAT, line 3: number expected, found \"x\""},
    {"number too large", "GROSS.DAT", "Kopf\n1 1e999\n",
     "GROSS.DAT, line 2: number too large: \"1e999\""},
    {"slot 25 differs from slot 1", "ZYKLUS.DAT",
     "Kopf\n1" + Zeros(23) + " 1\n-3" + Zeros(23) + " 3\nT\n",
     "ZYKLUS.DAT, line 3: slot 25 repeats slot 1, but here bottom layer 3 instead of -3"},
    {"UTF-16 text", "BREIT.DAT",
     std::string("\xFF\xFE"
                 "K\0o\0p\0f\0",
                 10),
     "BREIT.DAT: text in UTF-16; one byte per character expected (code page 437)"},
};

class EnglishMessages : public ::testing::Test {
  protected:
    void SetUp() override { SetLanguage(Language::English); }
    void TearDown() override { ResetLanguage(); }
};

TEST_F(EnglishMessages, MissingAndMalformedFiles) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    for (const EnglishCase& c : englishCases) {
        SCOPED_TRACE(c.label);
        if (!c.content.empty()) {
            dir.Write(c.fileName, c.content);
        }
        EXPECT_FALSE(ReadWindingFile(c.fileName));
        // Only the beginning is compared, as the message for the missing file goes on with the
        // folders searched.
        EXPECT_EQ(CurrentWinding().Problem.substr(0, c.problem.size()), c.problem)
            << CurrentWinding().Problem;
        std::filesystem::remove(dir.path() / c.fileName);
    }
}

TEST_F(EnglishMessages, TheSearchedFoldersAreNamed) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    // The empty name stands for the current folder, which the message puts into words.
    EXPECT_FALSE(ReadWindingFileFrom("FEHLT.DAT", {"", "/nowhere/a", "/nowhere/b"}));
    EXPECT_EQ(CurrentWinding().Problem,
              "FEHLT.DAT: file not found\n(searched in the current folder, in "
              "/nowhere/a and in /nowhere/b)");
}

TEST_F(EnglishMessages, AFolderInsteadOfAFile) {
    const FixtureDir dir;
    const WorkingDirectory inDir(dir.path());
    std::filesystem::create_directory(dir.path() / "DAHL1.DAT");
    EXPECT_FALSE(ReadWindingFileFrom("DAHL1.DAT", {""}));
    EXPECT_EQ(CurrentWinding().Problem, "DAHL1.DAT: is a folder, not a file");
}

} // namespace
