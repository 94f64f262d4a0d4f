// Only the platform layer may touch SDL, libpng, the terminal and Emscripten: every other
// source file calls the platform's own small API. The folders of src/ build on each other in
// one order, without includes that run back up; a module's detail header is included by its own
// .cpp alone; and every source file opens with two to six comment lines of what it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The name inside an #include line's <> or "", or empty for any other line.
std::string_view IncludedName(std::string_view line) {
    const auto hash = line.find_first_not_of(" \t");
    if (hash == std::string_view::npos || line[hash] != '#') {
        return {};
    }
    line.remove_prefix(hash + 1);
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (!line.starts_with("include")) {
        return {};
    }
    line.remove_prefix(7);
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (line.empty() || (line[0] != '<' && line[0] != '"')) {
        return {};
    }
    line.remove_prefix(1);
    return line.substr(0, line.find_first_of(">\""));
}

// True for an #include of an SDL header, png.h, termios.h, unistd.h or an Emscripten header.
bool IncludesSystemLayer(std::string_view line) {
    const std::string_view name = IncludedName(line);
    return name.starts_with("SDL") || name == "png.h" || name == "termios.h" ||
           name == "unistd.h" || name.starts_with("emscripten");
}

// The floor of each folder of src/: a folder may include its own headers and those of folders
// on lower floors only.
const std::map<std::string, int, std::less<>> FolderFloor = {
    {"platform", 0}, {"draw", 1},      {"session", 2}, {"workbench", 3}, {"models2", 3},
    {"demos", 3},    {"transient", 3}, {"winding", 3}, {"shell", 4},
};

// Calls visit(file relative to src/, line number, line) for every line of every source file.
template <typename Visit> int ForEachSourceLine(Visit visit) {
    const std::filesystem::path root = std::filesystem::path(KV_SOURCE_DIR) / "src";
    int filesSeen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) {
            continue;
        }
        ++filesSeen;
        const auto relative = std::filesystem::relative(entry.path(), root);
        std::ifstream in(entry.path());
        std::string line;
        int lineNumber = 0;
        while (std::getline(in, line)) {
            visit(relative, ++lineNumber, line);
        }
    }
    return filesSeen;
}

// Whether a file in folder `from` may include the project header `name` ("folder/file.h").
bool IncludeFollowsLayering(const std::string& from, std::string_view name) {
    const auto slash = name.find('/');
    if (slash == std::string_view::npos) {
        return true;
    }
    const auto target = FolderFloor.find(name.substr(0, slash));
    const auto source = FolderFloor.find(from);
    if (target == FolderFloor.end() || source == FolderFloor.end()) {
        return source != FolderFloor.end() || target == FolderFloor.end();
    }
    return target->first == source->first || target->second < source->second;
}

TEST(PlatformBoundary, RecognisesTheForbiddenIncludes) {
    EXPECT_TRUE(IncludesSystemLayer("#include <SDL2/SDL.h>"));
    EXPECT_TRUE(IncludesSystemLayer("  #  include \"SDL.h\""));
    EXPECT_TRUE(IncludesSystemLayer("#include <png.h>"));
    EXPECT_TRUE(IncludesSystemLayer("#include <termios.h>"));
    EXPECT_TRUE(IncludesSystemLayer("#include <unistd.h>"));
    EXPECT_TRUE(IncludesSystemLayer("#include <emscripten/html5.h>"));
    EXPECT_FALSE(IncludesSystemLayer("#include \"platform/graph.h\""));
    EXPECT_FALSE(IncludesSystemLayer("// #include <SDL.h>"));
}

TEST(PlatformBoundary, NoSystemHeadersOutsidePlatform) {
    const int filesSeen = ForEachSourceLine(
        [](const std::filesystem::path& file, int lineNumber, const std::string& line) {
            if (*file.begin() != "platform") {
                EXPECT_FALSE(IncludesSystemLayer(line))
                    << file.string() << ":" << lineNumber << ": " << line;
            }
        });
    EXPECT_GT(filesSeen, 0) << "no sources found under " << KV_SOURCE_DIR << "/src";
}

TEST(Layering, RecognisesIncludesAgainstTheOrder) {
    EXPECT_TRUE(IncludeFollowsLayering("draw", "platform/graph.h"));
    EXPECT_TRUE(IncludeFollowsLayering("models2", "session/induction_circuit.h"));
    EXPECT_TRUE(IncludeFollowsLayering("session", "draw/complex.h"));
    EXPECT_TRUE(IncludeFollowsLayering("shell", "demos/dc_machine.h"));
    EXPECT_TRUE(IncludeFollowsLayering("winding", "winding/winding_file.h"));
    EXPECT_TRUE(IncludeFollowsLayering("demos", "vector"));
    EXPECT_FALSE(IncludeFollowsLayering("platform", "draw/lines.h"));
    EXPECT_FALSE(IncludeFollowsLayering("session", "models2/model_state.h"));
    EXPECT_FALSE(IncludeFollowsLayering("demos", "models2/model_state.h"));
    EXPECT_FALSE(IncludeFollowsLayering("models2", "workbench/workbench.h"));
    EXPECT_FALSE(IncludeFollowsLayering("workbench", "models2/model_frame.h"));
    EXPECT_FALSE(IncludeFollowsLayering("winding", "shell/menu.h"));
    EXPECT_FALSE(IncludeFollowsLayering("newfolder", "draw/lines.h"));
}

// Every folder of src/ has its floor, and no include runs to a folder on the same or a higher
// floor.
TEST(Layering, EveryIncludeUnderSrcFollowsTheOrder) {
    const int filesSeen = ForEachSourceLine([](const std::filesystem::path& file, int lineNumber,
                                               const std::string& line) {
        const std::string folder = file.begin()->string();
        EXPECT_TRUE(FolderFloor.contains(folder)) << file.string() << ": folder without a floor";
        const std::string_view name = IncludedName(line);
        if (line.find('"') != std::string::npos && !name.empty()) {
            EXPECT_TRUE(IncludeFollowsLayering(folder, name))
                << file.string() << ":" << lineNumber << ": " << line;
        }
    });
    EXPECT_GT(filesSeen, 0);
}

// Whether the file (relative to src/) may include the project header `name`: a module's detail
// header "<module>_detail.h" only from the module's own "<module>.cpp".
bool IncludeKeepsDetailsPrivate(std::string_view file, std::string_view name) {
    constexpr std::string_view Detail = "_detail.h";
    if (!name.ends_with(Detail)) {
        return true;
    }
    const std::string_view module = name.substr(0, name.size() - Detail.size());
    return file.size() == module.size() + 4 && file.starts_with(module) && file.ends_with(".cpp");
}

// How many lines open the text as a // comment before anything else.
int OpeningCommentLines(const std::vector<std::string>& lines) {
    int count = 0;
    while (count < static_cast<int>(lines.size()) && lines[count].starts_with("//")) {
        ++count;
    }
    return count;
}

TEST(DetailHeaders, RecognisesWhoMayIncludeThem) {
    struct Case {
        std::string_view file;
        std::string_view name;
        bool allowed;
    };
    const Case cases[] = {
        {"workbench/induction_screen.cpp", "workbench/induction_screen_detail.h", true},
        {"workbench/induction_screen.cpp", "workbench/induction_screen.h", true},
        {"workbench/induction_screen.h", "workbench/induction_screen_detail.h", false},
        {"workbench/doubly_fed_screen.cpp", "workbench/induction_screen_detail.h", false},
        {"shell/machine_checks.cpp", "workbench/induction_screen_detail.h", false},
        {"models2/model_frame_detail.h", "platform/graph.h", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " includes " + std::string(c.name));
        EXPECT_EQ(IncludeKeepsDetailsPrivate(c.file, c.name), c.allowed);
    }
}

TEST(DetailHeaders, OnlyTheModulesOwnSourceIncludesIt) {
    const int filesSeen = ForEachSourceLine(
        [](const std::filesystem::path& file, int lineNumber, const std::string& line) {
            const std::string_view name = IncludedName(line);
            if (line.find('"') != std::string::npos && !name.empty()) {
                EXPECT_TRUE(IncludeKeepsDetailsPrivate(file.generic_string(), name))
                    << file.string() << ":" << lineNumber << ": " << line;
            }
        });
    EXPECT_GT(filesSeen, 0);
}

TEST(SourceFiles, RecognisesTheOpeningComment) {
    struct Case {
        std::vector<std::string> lines;
        int count;
    };
    const Case cases[] = {
        {{"// One.", "// Two.", "#pragma once"}, 2},
        {{"#include \"x.h\"", "// Later."}, 0},
        {{"// One.", "", "// After a blank line."}, 1},
        {{"// Only a comment."}, 1},
        {{}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.empty() ? std::string("empty") : c.lines[0]);
        EXPECT_EQ(OpeningCommentLines(c.lines), c.count);
    }
}

// A reader's first view of a file: two to six lines of what it holds.
TEST(SourceFiles, EveryFileOpensWithTwoToSixLinesOfWhatItHolds) {
    std::map<std::string, std::vector<std::string>> heads;
    const int filesSeen = ForEachSourceLine(
        [&heads](const std::filesystem::path& file, int lineNumber, const std::string& line) {
            if (lineNumber <= 8) {
                heads[file.generic_string()].push_back(line);
            }
        });
    EXPECT_GT(filesSeen, 0);
    for (const auto& [file, lines] : heads) {
        const int count = OpeningCommentLines(lines);
        EXPECT_TRUE(count >= 2 && count <= 6)
            << file << " opens with " << count << " comment lines";
    }
}

} // namespace
