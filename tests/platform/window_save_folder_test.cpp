// Where the window's saves go when the current folder is not writable: into the user's pictures
// folder (the user-dirs file's XDG_PICTURES_DIR, else ~/Pictures), created as mkdir -p would
// when missing, and the title's notice says where, in the language in force; a folder that
// cannot be created is named in the notice. The program runs in a folder it cannot write (as
// the user nobody when the tests run as root, whom no folder mode stops), on an X server of its
// own (Xvfb).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "window_harness.h"

namespace {

using namespace window_harness;

constexpr uid_t Nobody = 65534;

class WindowSaveFolderTest : public WindowProgramTest {
  protected:
    void SetUp() override {
        WindowProgramTest::SetUp();
        if (Server().display == nullptr) {
            return;
        }
        programFolder = folder / "read-only";
        home = folder / "home";
        fs::create_directories(programFolder);
        fs::create_directories(home);
        fs::permissions(programFolder, fs::perms(0555));
        if (geteuid() == 0) {
            ASSERT_EQ(chown(home.c_str(), Nobody, Nobody), 0);
        }
    }

    void TearDown() override {
        if (!programFolder.empty() && fs::exists(programFolder)) {
            fs::permissions(programFolder, fs::perms(0755));
        }
        if (!home.empty() && fs::exists(home)) {
            fs::permissions(home, fs::perms(0755));
        }
        WindowProgramTest::TearDown();
    }

    // Starts the program with HOME and the umask 022, as nobody when the tests run as root.
    void StartAsUser(const std::vector<std::string>& options = {}) {
        launcher = {
            "env", "-u", "XDG_PICTURES_DIR",       "-u", "XDG_CONFIG_HOME", "HOME=" + home.string(),
            "sh",  "-c", "umask 022; exec \"$@\"", "sh"};
        if (geteuid() == 0) {
            for (const char* part :
                 {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"}) {
                launcher.push_back(part);
            }
        }
        StartProgram("", options);
    }

    // The titles after the keys until the window's own title is back.
    std::vector<std::string> TitlesAfter(const std::string& keys) {
        Keys(keys);
        return TitlesUntilBack(X(), window, "Kelvanor");
    }

    fs::path home;
};

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// No pictures folder yet: F12 creates ~/Pictures (mode 0777 less the umask) and saves there,
// F11 saves the tables beside the picture; each notice says where.
TEST_F(WindowSaveFolderTest, MissingPicturesFolderIsCreatedAndNamedInTheNotice) {
    const RgbImage picture = Reference("0");
    StartAsUser();
    Type("0");
    ExpectWindowShows(picture);
    EXPECT_EQ(TitlesAfter("F12"), (std::vector<std::string>{
                                      "kelvanor-0001.png in ~/Pictures gespeichert", "Kelvanor"}));
    Type("1");
    Type("1");
    EXPECT_EQ(TitlesAfter("F11"),
              (std::vector<std::string>{"kelvanor-0002-werte.csv, kelvanor-0002-spulen.csv in "
                                        "~/Pictures gespeichert",
                                        "Kelvanor"}));
    ExpectCloseEndsWithZero();
    const fs::path pictures = home / "Pictures";
    ASSERT_TRUE(fs::is_directory(pictures));
    struct stat info {};
    ASSERT_EQ(stat(pictures.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    EXPECT_EQ(Names(pictures),
              (std::vector<std::string>{"kelvanor-0001.png", "kelvanor-0002-spulen.csv",
                                        "kelvanor-0002-werte.csv"}));
    const std::optional<RgbImage> saved = ReadPng(pictures / "kelvanor-0001.png");
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(saved->pixels == picture.pixels);
    EXPECT_TRUE(Names(programFolder).empty());
}

// The user-dirs file names the folder in the user's language; the notice in English names it
// as it is (a long name by its last 39 characters), and an existing folder's numbers go on.
TEST_F(WindowSaveFolderTest, UserDirsFolderIsTakenAndTheEnglishNoticeNamesIt) {
    fs::create_directories(home / ".config");
    std::ofstream(home / ".config" / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
           "XDG_PICTURES_DIR=\"$HOME/Bilder/Vorlesung Maschinen\"\n";
    StartAsUser({"--lang", "en"});
    EXPECT_EQ(TitlesAfter("F12"),
              (std::vector<std::string>{"kelvanor-0001.png saved in ~/Bilder/Vorlesung Maschinen",
                                        "Kelvanor"}));
    EXPECT_EQ(TitlesAfter("ctrl+F5"),
              (std::vector<std::string>{"kelvanor-0002.png saved in ~/Bilder/Vorlesung Maschinen",
                                        "Kelvanor"}));
    // A folder name longer than 40 characters is shown by its end.
    std::ofstream(home / ".config" / "user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"$HOME/Bilder/Übungen zur Vorlesung Elektrische Maschinen und "
           "Antriebe\"\n";
    EXPECT_EQ(TitlesAfter("F12"),
              (std::vector<std::string>{
                  "kelvanor-0001.png saved in \u2026sung Elektrische Maschinen und Antriebe",
                  "Kelvanor"}));
    ExpectCloseEndsWithZero();
    EXPECT_EQ(Names(home / "Bilder" / "Vorlesung Maschinen"),
              (std::vector<std::string>{"kelvanor-0001.png", "kelvanor-0002.png"}));
    EXPECT_EQ(Names(home / "Bilder" / "Übungen zur Vorlesung Elektrische Maschinen und Antriebe"),
              (std::vector<std::string>{"kelvanor-0001.png"}));
}

// A pictures folder that cannot be created (the home folder is not writable) is named in the
// notice in the language in force, and nothing is saved anywhere.
TEST_F(WindowSaveFolderTest, PicturesFolderThatCannotBeCreatedIsNamed) {
    fs::permissions(home, fs::perms(0555));
    if (geteuid() == 0) {
        ASSERT_EQ(chown(home.c_str(), 0, 0), 0);
    }
    StartAsUser();
    EXPECT_EQ(TitlesAfter("F12"),
              (std::vector<std::string>{
                  "Bild nicht gespeichert: Ordner ~/Pictures nicht angelegt: Permission denied",
                  "Kelvanor"}));
    Type("11");
    EXPECT_EQ(TitlesAfter("F11"),
              (std::vector<std::string>{
                  "Daten nicht gespeichert: Ordner ~/Pictures nicht angelegt: Permission denied",
                  "Kelvanor"}));
    ExpectCloseEndsWithZero();
    EXPECT_TRUE(Names(home).empty());
    EXPECT_TRUE(Names(programFolder).empty());
}

} // namespace
