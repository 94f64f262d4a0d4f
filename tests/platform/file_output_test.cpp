// Whole-file output: a failed write leaves the old file, and only regular files are written;
// numbered saves create every file exclusively, never through a link, one number per save; a
// killed write leaves nothing behind; a replaced file never becomes setuid.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/file_output.h"
#include "platform/file_output_detail.h"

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

// The number of a saved name kelvanor-NNNN.png or kelvanor-NNNN-NAME.csv, as the program reads it.
int NumberOf(std::string_view name) {
    if (name.size() < 13 || !name.starts_with("kelvanor-")) {
        return 0;
    }
    int number = 0;
    for (const char c : name.substr(9, 4)) {
        if (c < '0' || c > '9') {
            return 0;
        }
        number = number * 10 + (c - '0');
    }
    return name.substr(13) == ".png" || (name[13] == '-' && name.ends_with(".csv")) ? number : 0;
}

FileFiller Content(const std::string& text) {
    return [text](int fd) { return WriteAllToDescriptor(fd, text); };
}

// What the hook plants: a link to the victim at the numbered path it is called with the
// plantAt-th time (counting from 0), once.
struct Planting {
    fs::path victim;
    int plantAt = -1;
    int calls = 0;
    std::vector<std::string> planted;
} planting;

void PlantLinkToVictim(const std::string& path) {
    if (planting.calls++ == planting.plantAt) {
        fs::create_symlink(planting.victim, path);
        planting.planted.push_back(path);
    }
}

// A numbered name is kelvanor- and four digits; a count past 9999 (the page's) starts again
// at 0001 (10^4 leaves 1 when divided by 9999, so 10^15 leaves 1000). Only a picture .png of
// exactly that stem or a table -NAME.csv of it carries the number.
TEST(NumberedNames, StemsOfCountsAndNumbersOfNames) {
    const struct {
        std::int64_t count;
        const char* stem;
    } stems[] = {
        {1, "kelvanor-0001"},     {42, "kelvanor-0042"},
        {9999, "kelvanor-9999"},  {10000, "kelvanor-0001"},
        {19998, "kelvanor-9999"}, {1'000'000'000'000'001, "kelvanor-1001"},
        {0, "kelvanor-0001"},     {INT64_MIN, "kelvanor-0001"},
    };
    for (const auto& c : stems) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(NumberedFileStem(c.count), c.stem);
    }
    const struct {
        const char* name;
        int number;
    } names[] = {
        {"kelvanor-0001.png", 1},
        {"kelvanor-9999-werte.csv", 9999},
        {"kelvanor-0042-kurve.csv", 42},
        {"kelvanor-0000.png", 0},
        {"kelvanor-0001.csv", 0},
        {"kelvanor-00012.png", 0},
        {"kelvanor-001.png", 0},
        {"kelvanor-0a01.png", 0},
        {"Kelvanor-0001.png", 0},
        {"kelvanor-0001.png.txt", 0},
        {"kelvanor-0001-werte.txt", 0},
        {"kelvanor-0001", 0},
        {"", 0},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NumberedFileNumber(c.name), c.number);
    }
}

// A link planted at a name of the chosen number after the folder was scanned (as by another
// user sharing the folder) is never written through: neither the first file of a set nor a
// later one. The save goes to the next number, whole, and the victim keeps its content.
TEST_F(FileOutputTest, NumberedSaveNeverWritesThroughALinkPlantedAfterTheScan) {
    struct Case {
        const char* name;
        std::vector<std::string> suffixes;
        int plantAt;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"picture", {".png"}, 0, {"kelvanor-0002.png"}},
        {"first table",
         {"-werte.csv", "-kurve.csv"},
         0,
         {"kelvanor-0002-werte.csv", "kelvanor-0002-kurve.csv"}},
        {"second table",
         {"-werte.csv", "-kurve.csv", "-punkt.csv"},
         1,
         {"kelvanor-0002-werte.csv", "kelvanor-0002-kurve.csv", "kelvanor-0002-punkt.csv"}},
        {"third table",
         {"-werte.csv", "-kurve.csv", "-punkt.csv"},
         2,
         {"kelvanor-0002-werte.csv", "kelvanor-0002-kurve.csv", "kelvanor-0002-punkt.csv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / c.name;
        fs::create_directories(folder);
        const fs::path victim = dir / (std::string(c.name) + "-victim");
        std::ofstream(victim) << "victim";
        planting = Planting{victim, c.plantAt, 0, {}};
        SetNumberedFileHook(PlantLinkToVictim);
        std::vector<NumberedFile> files;
        for (const std::string& suffix : c.suffixes) {
            files.push_back({suffix, Content("data" + suffix)});
        }
        std::vector<std::string> paths;
        std::string error;
        const bool saved = SaveNumberedFiles(folder.string(), files, &paths, &error);
        ResetFileOutput();
        ASSERT_TRUE(saved) << error;
        EXPECT_EQ(Read(victim), "victim");
        ASSERT_EQ(planting.planted.size(), 1u);
        EXPECT_TRUE(fs::is_symlink(planting.planted[0]));
        EXPECT_EQ(fs::read_symlink(planting.planted[0]), victim);
        std::vector<std::string> names;
        for (const std::string& path : paths) {
            names.push_back(fs::path(path).filename().string());
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << path;
        }
        EXPECT_EQ(names, c.expected);
        for (std::size_t i = 0; i < c.suffixes.size(); ++i) {
            EXPECT_EQ(Read(folder / c.expected[i]), "data" + c.suffixes[i]);
        }
        // Of the first number, only the planted link is left.
        std::size_t entries = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            ++entries;
            EXPECT_NE(entry.path().filename().string().substr(0, 13) == "kelvanor-0001" &&
                          entry.path().string() != planting.planted[0],
                      true)
                << entry.path();
        }
        EXPECT_EQ(entries, c.suffixes.size() + 1);
    }
}

// A file of the chosen number that another save (not taking the folder's lock) made at the same
// time makes this save give the number up: a picture and a table set never share a number.
TEST_F(FileOutputTest, NumberedSaveGivesUpANumberAnotherSaveTookMeanwhile) {
    struct Race {
        const char* name;
        std::vector<std::string> suffixes;
        std::string other; // made while this save creates its first file
        std::vector<std::string> expected;
    };
    const Race races[] = {
        {"tables after a picture",
         {"-werte.csv", "-kurve.csv"},
         "kelvanor-0001.png",
         {"kelvanor-0002-werte.csv", "kelvanor-0002-kurve.csv"}},
        {"picture after tables", {".png"}, "kelvanor-0001-zeiger.csv", {"kelvanor-0002.png"}},
    };
    for (const Race& race : races) {
        SCOPED_TRACE(race.name);
        const fs::path folder = dir / race.name;
        fs::create_directories(folder);
        static fs::path other;
        other = folder / race.other;
        SetNumberedFileHook([](const std::string&) {
            if (!fs::exists(other)) {
                std::ofstream(other) << "other";
            }
        });
        std::vector<NumberedFile> files;
        for (const std::string& suffix : race.suffixes) {
            files.push_back({suffix, Content("mine")});
        }
        std::vector<std::string> paths;
        std::string error;
        const bool saved = SaveNumberedFiles(folder.string(), files, &paths, &error);
        ResetFileOutput();
        ASSERT_TRUE(saved) << error;
        std::vector<std::string> names;
        for (const std::string& path : paths) {
            names.push_back(fs::path(path).filename().string());
        }
        EXPECT_EQ(names, race.expected);
        EXPECT_EQ(Read(other), "other");
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
            ++entries;
        }
        EXPECT_EQ(entries, race.expected.size() + 1);
    }
}

// Processes saving pictures and table sets into one folder at the same time never give two
// saves the same number, and every save is complete.
TEST_F(FileOutputTest, SavesOfSeveralProcessesNeverShareANumber) {
    constexpr int Processes = 4;
    constexpr int SavesEach = 25;
    int start[2] = {-1, -1};
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (int child = 0; child < Processes; ++child) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(start[1]);
            char go = 0;
            const bool started = ::read(start[0], &go, 1) == 0; // all start when the pipe closes
            int failures = started ? 0 : 1;
            for (int save = 0; save < SavesEach; ++save) {
                const std::string mark = std::to_string(child) + "-" + std::to_string(save);
                std::vector<NumberedFile> files;
                if ((child + save) % 2 == 0) {
                    files = {{".png", Content(mark)}};
                } else {
                    files = {{"-werte.csv", Content(mark)}, {"-kurve.csv", Content(mark)}};
                }
                std::string error;
                failures += !SaveNumberedFiles(dir.string(), files, nullptr, &error);
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // number -> the content marks of its files, and the names.
    std::map<int, std::set<std::string>> marks;
    std::map<int, std::set<std::string>> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        const int number = NumberOf(name);
        ASSERT_GT(number, 0) << name;
        marks[number].insert(Read(entry.path()));
        names[number].insert(name.substr(13));
    }
    EXPECT_EQ(marks.size(), static_cast<std::size_t>(Processes * SavesEach));
    for (const auto& [number, contents] : marks) {
        SCOPED_TRACE(number);
        EXPECT_EQ(contents.size(), 1u);
        const std::set<std::string> picture = {".png"};
        const std::set<std::string> tables = {"-kurve.csv", "-werte.csv"};
        EXPECT_TRUE(names[number] == picture || names[number] == tables);
    }
}

TEST_F(FileOutputTest, ExclusiveCreationLeavesEveryExistingNameAlone) {
    std::ofstream(dir / "victim") << "victim";
    std::ofstream(dir / "file") << "file";
    fs::create_symlink(dir / "victim", dir / "link");
    fs::create_symlink(dir / "nothing", dir / "dangling");
    for (const char* name : {"file", "link", "dangling"}) {
        SCOPED_TRACE(name);
        bool nameTaken = false;
        std::string error;
        EXPECT_FALSE(
            CreateFileExclusively((dir / name).string(), Content("new"), &error, &nameTaken));
        EXPECT_TRUE(nameTaken);
        EXPECT_NE(error.find("File exists"), std::string::npos) << error;
    }
    EXPECT_EQ(Read(dir / "victim"), "victim");
    EXPECT_EQ(Read(dir / "file"), "file");
    EXPECT_FALSE(fs::exists(dir / "nothing"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling"));

    bool nameTaken = true;
    std::string error;
    ASSERT_TRUE(CreateFileExclusively((dir / "new").string(), Content("new"), &error, &nameTaken))
        << error;
    EXPECT_FALSE(nameTaken);
    EXPECT_EQ(Read(dir / "new"), "new");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat((dir / "new").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);
    EXPECT_EQ(OtherEntries({"victim", "file", "link", "dangling", "new"}), 0);
}

// A replaced file keeps its permission bits, but setuid, setgid and sticky are dropped.
TEST_F(FileOutputTest, AReplacedFileNeverKeepsSetuidSetgidOrSticky) {
    const struct {
        mode_t before;
        mode_t after;
    } cases[] = {{06755, 0755}, {04700, 0700}, {02750, 0750}, {01644, 0644}, {0640, 0640}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        const fs::path path = dir / "s.png";
        std::ofstream(path) << "old";
        ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(path.string(), "new", &error)) << error;
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.after);
        EXPECT_EQ(Read(path), "new");
        fs::remove(path);
    }
}

// Whether the folder takes unnamed files; without them a killed write may leave its temporary
// file, as the README says.
bool FolderTakesUnnamedFiles(const fs::path& folder) {
#if defined(O_TMPFILE)
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
#endif
    return false;
}

// A write killed half way (here by SIGXFSZ, sent when a write passes the file size limit) leaves
// what stood at the path and nothing else: no temporary file, no half file.
TEST_F(FileOutputTest, AWriteKilledHalfWayLeavesNothingBehind) {
    if (!FolderTakesUnnamedFiles(dir)) {
        GTEST_SKIP() << "no unnamed files in " << dir;
    }
    struct Case {
        const char* name;
        bool existing;
        bool exclusive;
    };
    const Case cases[] = {
        {"replacing", true, false},
        {"new", false, false},
        {"new, exclusive", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / "figure.png";
        if (c.existing) {
            std::ofstream(path) << "figure";
        }
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit small{100000, 100000};
            ::setrlimit(RLIMIT_FSIZE, &small);
            const std::string bytes(1000000, 'x'); // sixteen pieces; the second one is stopped
            std::string error;
            bool nameTaken = false;
            if (c.exclusive) {
                CreateFileExclusively(path.string(), Content(bytes), &error, &nameTaken);
            } else {
                WriteFileAtomically(path.string(), bytes, &error);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        if (c.existing) {
            EXPECT_EQ(Read(path), "figure");
            EXPECT_EQ(OtherEntries({"figure.png"}), 0);
        } else {
            EXPECT_EQ(OtherEntries({}), 0);
        }
        fs::remove(path);
    }
}

// A name of the longest length a folder takes (255 bytes) is written, new and replaced, and
// created exclusively: no temporary name makes it longer.
TEST_F(FileOutputTest, NamesOfTheLongestLengthAreWritten) {
    for (const std::size_t length : {244u, 245u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".png";
        const fs::path path = dir / name;
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(path.string(), "first", &error)) << error;
        ASSERT_TRUE(WriteFileAtomically(path.string(), "second", &error)) << error;
        EXPECT_EQ(Read(path), "second");
        const fs::path exclusive = dir / (std::string(length - 4, 'e') + ".csv");
        bool nameTaken = false;
        ASSERT_TRUE(CreateFileExclusively(exclusive.string(), Content("table"), &error, &nameTaken))
            << error;
        EXPECT_EQ(Read(exclusive), "table");
        EXPECT_EQ(OtherEntries({name, exclusive.filename().string()}), 0);
        fs::remove(path);
        fs::remove(exclusive);
    }
}

} // namespace
