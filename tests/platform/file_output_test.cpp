// Whole-file output: a failed write leaves the old file, and only regular files are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_output.h"

namespace {

namespace fs = std::filesystem;

class FileOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("kv_file_output_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    // Names in the folder besides the given ones: left-over temporary files.
    int OtherEntries(std::initializer_list<std::string> known) const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (std::find(known.begin(), known.end(), entry.path().filename().string()) ==
                known.end()) {
                ++count;
            }
        }
        return count;
    }

    fs::path dir;
};

TEST_F(FileOutputTest, WritesNewFilesAndReplacesOldOnes) {
    std::string error;
    const fs::path path = dir / "a.txt";
    ASSERT_TRUE(WriteFileAtomically(path.string(), "first", &error)) << error;
    EXPECT_EQ(Read(path), "first");
    ASSERT_TRUE(WriteFileAtomically(path.string(), std::string(100000, 'x'), &error)) << error;
    EXPECT_EQ(Read(path), std::string(100000, 'x'));
    EXPECT_EQ(OtherEntries({"a.txt"}), 0);
}

TEST_F(FileOutputTest, KeepsTheModeOfAnExistingFileAndFollowsLinks) {
    const fs::path target = dir / "target.png";
    const fs::path link = dir / "link.png";
    std::ofstream(target) << "old";
    ::chmod(target.c_str(), 0640);
    fs::create_symlink(target, link);
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(link.string(), "new", &error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(target), "new");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(FileOutputTest, RefusesWhatIsNotARegularFileAndLeavesItAlone) {
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = dir / "folder";
    fs::create_directories(folder);
    struct Row {
        std::string path;
        std::string message;
    };
    const Row rows[] = {
        {fifo.string(), "not a regular file"},
        {folder.string(), "not a regular file"},
        {"/dev/null", "not a regular file"},
        {(dir / "missing" / "x.png").string(), "No such file or directory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(row.path, "data", &error));
        EXPECT_NE(error.find(row.message), std::string::npos) << error;
        EXPECT_NE(error.find(row.path), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(OtherEntries({"fifo", "folder"}), 0);
}

// A write that fails half way (here: past the file size limit, as on a full disk) leaves the old
// figure and no temporary file.
TEST_F(FileOutputTest, AFailedWriteKeepsTheOldFile) {
    const fs::path path = dir / "figure.png";
    std::ofstream(path) << "figure";
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = WriteFileAtomically(path.string(), std::string(10000, 'x'), &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(Read(path), "figure");
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_EQ(OtherEntries({"figure.png"}), 0);
}

} // namespace
