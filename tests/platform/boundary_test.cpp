// Only the platform layer may touch SDL, libpng, the terminal and Emscripten: every other
// source file calls the platform's own small API. And the folders of src/ build on each other
// in one order, without includes that run back up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>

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

} // namespace
