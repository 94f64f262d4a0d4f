// Files written piece by piece: the pieces end up in order in the file, and a producer that
// stops (its sink refused a piece) leaves what stood at the path and no temporary file.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/file_output.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(FileOutputStreamed, PiecesEndUpInOrderAndAStopKeepsTheOldFile) {
    const fs::path dir =
        fs::temp_directory_path() / ("kv_file_output_stream_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "table.csv").string();
    std::string error;
    int pieces = 0;
    ASSERT_TRUE(WriteFileAtomicallyStreamed(
        path,
        [&pieces](const ByteSink& sink) {
            for (const char* piece : {"a,b\n", "1,2\n", "", "3,4\n"}) {
                ++pieces;
                if (!sink(piece)) {
                    return false;
                }
            }
            return true;
        },
        &error))
        << error;
    EXPECT_EQ(pieces, 4);
    EXPECT_EQ(Read(path), "a,b\n1,2\n3,4\n");

    // A producer that gives up after its first piece: the file stays as it was.
    EXPECT_FALSE(WriteFileAtomicallyStreamed(
        path,
        [](const ByteSink& sink) {
            errno = ENOSPC;
            return sink("x,y\n") && false;
        },
        &error));
    EXPECT_NE(error.find("table.csv"), std::string::npos) << error;
    EXPECT_EQ(Read(path), "a,b\n1,2\n3,4\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
    fs::remove_all(dir);
}

} // namespace
