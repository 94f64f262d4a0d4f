// Only the platform layer may touch SDL, libpng and the terminal: every other source file
// calls the platform's own small API.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// True for an #include of an SDL header, png.h, termios.h or unistd.h.
bool IncludesSystemLayer(std::string_view line) {
    const auto hash = line.find_first_not_of(" \t");
    if (hash == std::string_view::npos || line[hash] != '#') {
        return false;
    }
    line.remove_prefix(hash + 1);
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (!line.starts_with("include")) {
        return false;
    }
    line.remove_prefix(7);
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (line.empty() || (line[0] != '<' && line[0] != '"')) {
        return false;
    }
    line.remove_prefix(1);
    const std::string_view name = line.substr(0, line.find_first_of(">\""));
    return name.starts_with("SDL") || name == "png.h" || name == "termios.h" || name == "unistd.h";
}

TEST(PlatformBoundary, RecognisesTheForbiddenIncludes) {
    EXPECT_TRUE(IncludesSystemLayer("#include <SDL2/SDL.h>"));
    EXPECT_TRUE(IncludesSystemLayer("  #  include \"SDL.h\""));
    EXPECT_TRUE(IncludesSystemLayer("#include <png.h>"));
    EXPECT_TRUE(IncludesSystemLayer("#include <termios.h>"));
    EXPECT_TRUE(IncludesSystemLayer("#include <unistd.h>"));
    EXPECT_FALSE(IncludesSystemLayer("#include \"platform/graph.h\""));
    EXPECT_FALSE(IncludesSystemLayer("// #include <SDL.h>"));
}

TEST(PlatformBoundary, NoSystemHeadersOutsidePlatform) {
    const std::filesystem::path root = std::filesystem::path(KV_SOURCE_DIR) / "src";
    int filesSeen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const auto relative = std::filesystem::relative(entry.path(), root);
        if (*relative.begin() == "platform") {
            continue;
        }
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") {
            continue;
        }
        ++filesSeen;
        std::ifstream in(entry.path());
        std::string line;
        int lineNumber = 0;
        while (std::getline(in, line)) {
            ++lineNumber;
            EXPECT_FALSE(IncludesSystemLayer(line))
                << relative.string() << ":" << lineNumber << ": " << line;
        }
    }
    EXPECT_GT(filesSeen, 0) << "no sources found under " << root;
}

} // namespace
