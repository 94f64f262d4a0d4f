// Working-directory fixtures of the winding tests: the shipped data folder, or a fresh
// temporary folder that holds fixture files written by the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// Runs the test inside a directory and returns to the previous one afterwards.
class WorkingDirectory {
  public:
    explicit WorkingDirectory(const std::filesystem::path& dir)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~WorkingDirectory() { std::filesystem::current_path(previous_); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  private:
    std::filesystem::path previous_;
};

inline std::filesystem::path ShippedDataDir() {
    return std::filesystem::path(KV_SOURCE_DIR) / "data";
}

// A new empty folder named after the running test, removed again at the end.
class FixtureDir {
  public:
    FixtureDir() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            std::string("kv_winding_") + info->test_suite_name() + "_" + info->name();
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~FixtureDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    FixtureDir(const FixtureDir&) = delete;
    FixtureDir& operator=(const FixtureDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    void Write(std::string_view fileName, std::string_view bytes) const {
        std::ofstream out(path_ / fileName, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

  private:
    std::filesystem::path path_;
};
