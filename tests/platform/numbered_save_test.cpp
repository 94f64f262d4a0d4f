// The window's save keys: F12's picture and F11's table set under one numbering, every file
// created exclusively, so that a link planted at a chosen name after the folder was scanned is
// never written through.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend_headless.h"
#include "platform/console.h"
#include "platform/data_tables.h"
#include "platform/file_output.h"
#include "platform/file_output_detail.h"
#include "platform/png_writer.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The link the hook plants at the first numbered path it sees whose name ends with target.
struct Plant {
    fs::path victim;
    std::string target;
    std::string planted;
} plant;

void PlantLink(const std::string& path) {
    if (plant.planted.empty() && path.ends_with(plant.target)) {
        fs::create_symlink(plant.victim, path);
        plant.planted = path;
    }
}

class NumberedSaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("kv_numbered_save_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        std::ofstream(dir / "victim") << "victim";
        InstallHeadlessBackend();
        ResetConsole();
        ClearDataTables();
        PublishDataTable("werte", {"name"}).rows.push_back({});
        PublishDataTable("kurve", {"x"}).rows.push_back({});
    }
    void TearDown() override {
        ResetFileOutput();
        ClearDataTables();
        fs::remove_all(dir);
    }
    fs::path dir;
};

// F11: the link appears at the second table's name of the chosen number after the scan; the
// set is saved under the next number and the victim keeps its content.
TEST_F(NumberedSaveTest, TableSetIsNeverWrittenThroughAPlantedLink) {
    plant = Plant{dir / "victim", "kelvanor-0001-kurve.csv", {}};
    SetNumberedFileHook(PlantLink);
    std::vector<std::string> paths;
    std::string error;
    ASSERT_TRUE(SaveDataTablesNumbered(dir.string(), &paths, &error)) << error;
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(fs::path(paths[0]).filename(), "kelvanor-0002-werte.csv");
    EXPECT_EQ(fs::path(paths[1]).filename(), "kelvanor-0002-kurve.csv");
    EXPECT_EQ(Read(paths[1]), "x\n\n");
    EXPECT_EQ(Read(dir / "victim"), "victim");
    EXPECT_TRUE(fs::is_symlink(plant.planted));
    EXPECT_FALSE(fs::exists(dir / "kelvanor-0001-werte.csv"));
}

// F12 after it: the picture takes the next number after the tables, past a planted link.
TEST_F(NumberedSaveTest, PictureIsNeverWrittenThroughAPlantedLink) {
    std::vector<std::string> paths;
    std::string error;
    ASSERT_TRUE(SaveDataTablesNumbered(dir.string(), &paths, &error)) << error;
    plant = Plant{dir / "victim", "kelvanor-0002.png", {}};
    SetNumberedFileHook(PlantLink);
    std::string shot;
    ASSERT_TRUE(SaveScreenshot(dir.string(), &shot, &error)) << error;
    EXPECT_EQ(fs::path(shot).filename(), "kelvanor-0003.png");
    EXPECT_EQ(Read(shot).substr(1, 3), "PNG");
    EXPECT_EQ(Read(dir / "victim"), "victim");
    EXPECT_TRUE(fs::is_symlink(plant.planted));
}

} // namespace
