// Only the platform layer may touch SDL, libpng and the terminal: every other source file
// calls the platform's own small API.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

TEST(PlatformBoundary, NoSystemHeadersOutsidePlatform) {
    const std::filesystem::path root = std::filesystem::path(KV_SOURCE_DIR) / "src";
    const std::regex forbidden(
        R"(^\s*#\s*include\s*[<"](SDL[^>"]*|png\.h|termios\.h|unistd\.h)[>"])");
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
            EXPECT_FALSE(std::regex_search(line, forbidden))
                << relative.string() << ":" << lineNumber << ": " << line;
        }
    }
    EXPECT_GT(filesSeen, 0) << "no sources found under " << root;
}

} // namespace
