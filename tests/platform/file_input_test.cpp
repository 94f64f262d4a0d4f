// The reader of small input files tells every kind of path that is not a readable regular file
// apart, also one that cannot even be opened (a socket).
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "platform/file_input.h"

namespace {

namespace fs = std::filesystem;

// A Unix socket bound at path, open for the test's length.
struct BoundSocket {
    // Owned by this object and closed in the destructor.
    int fd = -1;
    explicit BoundSocket(const fs::path& path) {
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address starts zeroed and the copy stops one byte short, so the path stays
        // terminated even when it is cut.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
            << std::strerror(errno);
    }
    // Closing does not remove the socket's name from the folder; the test deletes that itself.
    ~BoundSocket() { ::close(fd); }
};

TEST(FileInput, EveryKindOfPathIsToldApart) {
    const fs::path folder =
        fs::temp_directory_path() / ("kv-input-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    const fs::path file = folder / "f";
    // Declared outside the table so that a socket made by a case is still open while the file is
    // read.
    std::unique_ptr<BoundSocket> socket;
    const struct {
        const char* label;
        std::function<void()> make; // makes file
        FileInputStatus status;
    } cases[] = {
        {"a regular file", [&] { std::ofstream(file) << "abc"; }, FileInputStatus::Read},
        {"nothing", [] {}, FileInputStatus::Missing},
        {"a folder", [&] { fs::create_directory(file); }, FileInputStatus::Directory},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, FileInputStatus::Fifo},
        {"a device", [&] { fs::create_symlink("/dev/null", file); }, FileInputStatus::Device},
        {"a socket", [&] { socket = std::make_unique<BoundSocket>(file); },
         FileInputStatus::Socket},
        {"a link to a socket",
         [&] {
             socket = std::make_unique<BoundSocket>(folder / "s");
             // The target is relative and is looked up from the link's own folder.
             fs::create_symlink("s", file);
         },
         FileInputStatus::Socket},
        {"a broken link", [&] { fs::create_symlink("gone", file); }, FileInputStatus::BrokenLink},
        {"too large", [&] { std::ofstream(file) << "abcde"; }, FileInputStatus::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        c.make();
        // The limit is 4 bytes: abc passes and abcde is too large. The FIFO has no writer, so a
        // reader that opened it in blocking mode would hang here.
        const FileInput input = ReadSmallFile(file.string(), 4);
        EXPECT_EQ(input.status, c.status);
        // Closes the socket, if the case made one, before its name is deleted.
        socket.reset();
        fs::remove_all(folder);
        // Each case needs an empty folder, because they all make the same path.
        fs::create_directories(folder);
    }
    fs::remove_all(folder);
}

} // namespace
