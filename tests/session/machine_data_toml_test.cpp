// Machine data printed as a data file: the built-in data is the template, and reading any
// printout gives back the data it was printed from, with the same tables, keys and title set.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/language.h"
#include "session/machine_data.h"
#include "session/machine_data_toml.h"
#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;

struct LanguageGuard {
    explicit LanguageGuard(Language language) { SetLanguage(language); }
    ~LanguageGuard() { ResetLanguage(); }
};

MachineData Read(const std::string& text) {
    MachineData data;
    std::string error;
    EXPECT_TRUE(ParseMachineData(text, "printout.toml", &data, &error)) << error << "\n" << text;
    return data;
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

TEST(MachineDataToml, TheBuiltInDataInEnglishIsTheTemplate) {
    const LanguageGuard english(Language::English);
    EXPECT_EQ(MachineDataToml(BuiltInMachineData()),
              ReadWholeFile(fs::path(KV_SOURCE_DIR) / "data" / "machines.toml"));
}

// The German printout is the template with German comments: the same lines of values.
TEST(MachineDataToml, TheGermanPrintoutHasTheTemplatesValues) {
    const std::string german = MachineDataToml(BuiltInMachineData());
    std::string english;
    {
        const LanguageGuard inEnglish(Language::English);
        english = MachineDataToml(BuiltInMachineData());
    }
    const auto valueLines = [](const std::string& text) {
        std::string lines;
        std::size_t from = 0;
        while (from < text.size()) {
            const std::size_t end = text.find('\n', from);
            const std::string line = text.substr(from, end - from);
            if (!line.starts_with("# ") || line.find("  # ") != std::string::npos) {
                lines += line.substr(0, line.find("  #")) + "\n";
            }
            from = end + 1;
        }
        return lines;
    };
    EXPECT_NE(german, english);
    EXPECT_NE(german.find("[induction_model]\nUs = 1000        # Strangspannung des Ständers "
                          "(1 bis 100000 V)\n"),
              std::string::npos);
    EXPECT_EQ(valueLines(german), valueLines(english));
    EXPECT_TRUE(Read(german) == BuiltInMachineData());
}

// Files that set some tables, some keys, a title, pole pairs: the printout read again gives the
// same values bit for bit, the same title and the same tables and keys set.
TEST(MachineDataToml, APrintoutReadsBackAsTheDataItCameFrom) {
    const char* const files[] = {
        "[induction_model]\nRr = 2\n",
        "title = \"Übung 3: \\\"R'r\\\" doppelt\"\n[induction_model]\nRr = 2\nXh = 12.5\n"
        "[doubly_fed]\n",
        "[induction_real]\npole_pairs = 2\nRr = 0.30000000000000004\n"
        "[induction_loading]\npole_pairs = 50\n",
        "title = \"Labor\"\n[salient_pole]\nUp = [0.1, 0.2, 1, 4.75]\nXq = 0.5\n"
        "[load_step]\nMw_small = -20\nRs = 0\nA = -0.0\n",
        "[phase_shifter]\nXsh = 3.3\nXs_sigma = 0.6\nIf0 = 2155\nAmu = 639\n"
        "[synchronous_diagram]\nUs = 99999.5\nMiMax = 1000000\n",
    };
    for (const Language language : {Language::German, Language::English}) {
        const LanguageGuard inLanguage(language);
        for (const char* file : files) {
            SCOPED_TRACE(file);
            const MachineData original = Read(file);
            const std::string printout = MachineDataToml(original);
            const MachineData again = Read(printout);
            EXPECT_TRUE(SameBits(again, original));
            EXPECT_EQ(again.TablesSet.names, original.TablesSet.names);
            EXPECT_EQ(again.Source.keys, original.Source.keys);
            // Printed again, the same text.
            EXPECT_EQ(MachineDataToml(again), printout);
        }
    }
}

TEST(MachineDataToml, WhatTheDataDoesNotSetStandsCommentedOut) {
    const LanguageGuard english(Language::English);
    const std::string printout = MachineDataToml(Read("[induction_model]\nRr = 2\n"));
    EXPECT_NE(printout.find("\n[induction_model]\n# Us = 1000      # stator phase voltage (1 to "
                            "100000 V)\n"),
              std::string::npos)
        << printout;
    EXPECT_NE(printout.find("\nRr = 2           # rotor resistance R'r (0.001 to 1000 Ω)\n"),
              std::string::npos);
    EXPECT_NE(printout.find("\n# pole_pairs = 2  # pole pairs p, for torque"), std::string::npos);
    EXPECT_NE(printout.find("\n# [induction_real]\n# Us = 380"), std::string::npos);
    EXPECT_NE(printout.find("\n# title = \"Laborversuch 3"), std::string::npos);
    EXPECT_EQ(printout.find("exactly the values built into the program"), std::string::npos);
    // A title stands as the file gave it.
    EXPECT_NE(MachineDataToml(Read("title = \"Übung\"\n")).find("\ntitle = \"Übung\"\n"),
              std::string::npos);
}

} // namespace
