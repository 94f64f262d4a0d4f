// Runs kelvanor-headless with a key script that saves data tables ({csv:STEM} with STEM in a
// fresh folder), and reads back the CSV files and the texts the program drew.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/text.h"

using CsvRows = std::vector<std::vector<std::string>>;

// RFC 4180 rows of a CSV text ('\n' line ends, quoted fields with doubled quotes).
inline CsvRows ParseCsv(const std::string& text) {
    CsvRows rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (quoted) {
            if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == ',') {
            row.push_back(field);
            field.clear();
        } else if (ch == '\n') {
            row.push_back(field);
            field.clear();
            rows.push_back(row);
            row.clear();
        } else {
            field += ch;
        }
    }
    EXPECT_TRUE(row.empty() && field.empty()) << "the last line has no line end";
    return rows;
}

struct LoggedText {
    int x = 0;
    int y = 0;
    int color = 0;
    std::string text; // UTF-8, as the text log writes it
};

struct CsvRun {
    int exitCode = -1;
    std::filesystem::path folder; // removed with the last copy of the run
    std::shared_ptr<const std::filesystem::path> removal;
    std::vector<LoggedText> texts; // every text drawn, in order

    // The rows of STEM-table.csv (header first); fails the test when the file is missing.
    CsvRows Table(const std::string& stem, const std::string& table) const {
        const auto path = folder / (stem + "-" + table + ".csv");
        std::ifstream in(path, std::ios::binary);
        EXPECT_TRUE(in) << "no file " << path;
        std::stringstream buffer;
        buffer << in.rdbuf();
        return ParseCsv(buffer.str());
    }
    bool Exists(const std::string& stem, const std::string& table) const {
        return std::filesystem::exists(folder / (stem + "-" + table + ".csv"));
    }
    // The text last drawn at (x, y), or "".
    std::string LastTextAt(int x, int y) const {
        std::string last;
        for (const LoggedText& t : texts) {
            if (t.x == x && t.y == y) {
                last = t.text;
            }
        }
        return last;
    }
};

// The value column of a name,value,unit table's row with that name; fails when there is none.
inline std::string CsvValue(const CsvRows& rows, const std::string& name) {
    for (const auto& row : rows) {
        if (row.size() == 3 && row[0] == name) {
            return row[1];
        }
    }
    ADD_FAILURE() << "no row " << name;
    return {};
}
inline double CsvNumber(const CsvRows& rows, const std::string& name) {
    return std::strtod(CsvValue(rows, name).c_str(), nullptr);
}
// The unit column of the row with that name.
inline std::string CsvUnit(const CsvRows& rows, const std::string& name) {
    for (const auto& row : rows) {
        if (row.size() == 3 && row[0] == name) {
            return row[2];
        }
    }
    ADD_FAILURE() << "no row " << name;
    return {};
}

// Runs the script (which writes its tables with {csv:NAME}, NAME a bare stem, and other files
// with bare names) in the winding data folder; the files land in a fresh folder of the run, which
// goes when the run does. stderr goes to run.folder/stderr. options (shell text, absolute paths)
// stand before the script, such as "--data '/tmp/x.toml'".
inline CsvRun RunHeadlessCsv(const std::string& name, std::string script,
                             const std::string& options = "") {
    CsvRun run;
    run.folder = std::filesystem::temp_directory_path() /
                 ("kv-csv-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(run.folder);
    std::filesystem::create_directories(run.folder);
    run.removal.reset(new std::filesystem::path(run.folder), [](const std::filesystem::path* path) {
        std::error_code ignored;
        std::filesystem::remove_all(*path, ignored);
        delete path;
    });
    // Bare file names and stems of the output items become paths in the run's folder;
    // absolute ones stay.
    for (const std::string item : {"{csv:", "{text:", "{png:", "{colors:"}) {
        for (std::size_t at = script.find(item); at != std::string::npos;
             at = script.find(item, at + item.size())) {
            if (script.compare(at + item.size(), 1, "/") != 0) {
                script.insert(at + item.size(), run.folder.string() + "/");
            }
        }
    }
    const auto log = run.folder / "texts.log";
    const std::string command =
        "cd '" KV_SOURCE_DIR "/data' && '" KV_HEADLESS_EXE "' --log-text '" + log.string() + "' " +
        options + " '" + script + "' 2>'" + (run.folder / "stderr").string() + "'";
    const int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        LoggedText t;
        std::istringstream fields(line);
        std::string x, y, color;
        std::getline(fields, x, '\t');
        std::getline(fields, y, '\t');
        std::getline(fields, color, '\t');
        std::getline(fields, t.text);
        t.x = std::atoi(x.c_str());
        t.y = std::atoi(y.c_str());
        t.color = std::atoi(color.c_str());
        run.texts.push_back(t);
    }
    return run;
}

// The exported number rounded as the screen rounds it (fixed point, halves away from zero).
inline std::string ShownAs(const std::string& exported, int width, int decimals) {
    return FormatReal(std::strtod(exported.c_str(), nullptr), width, decimals);
}
