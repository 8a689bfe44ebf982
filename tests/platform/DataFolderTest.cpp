// Started from anywhere, the game finds the folder that holds its data.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/os/DataFolder.h"

namespace fs = std::filesystem;

namespace {

// Checks that EnterDataFolder leaves the working directory alone when it already holds a data
// folder or data.dat, and otherwise moves it to the program's own directory. The working directory
// belongs to the whole process, so SetUp records it and TearDown goes back before deleting the
// scratch folder. That folder carries the process id, which keeps parallel runs apart.
class DataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        start_ = fs::current_path();
        empty_ = fs::temp_directory_path() / ("zorble-nodata-" + std::to_string(::getpid()));
        fs::create_directories(empty_);
    }
    void TearDown() override {
        fs::current_path(start_);
        fs::remove_all(empty_);
    }
    fs::path start_, empty_;
};

TEST_F(DataFolder, StaysWhereTheDataAre) {
    fs::create_directories(empty_ / "here");
    fs::create_directories(empty_ / "here" / "data");
    fs::current_path(empty_ / "here");
    plat::detail::EnterDataFolder();
    EXPECT_EQ(fs::current_path(), fs::canonical(empty_ / "here"));
    // The packed archive alone counts too.
    fs::remove_all(empty_ / "here" / "data");
    { std::FILE* f = std::fopen("data.dat", "wb"); std::fclose(f); }
    plat::detail::EnterDataFolder();
    EXPECT_EQ(fs::current_path(), fs::canonical(empty_ / "here"));
}

TEST_F(DataFolder, MovesBesideTheProgramFromElsewhere) {
    fs::path exeDir = fs::canonical("/proc/self/exe").parent_path();
    // create_directory returns false if the folder was already there, so the cleanup removes only
    // one this test made.
    bool made = fs::create_directory(exeDir / "data");
    fs::current_path(empty_);
    plat::detail::EnterDataFolder();
    EXPECT_EQ(fs::current_path(), exeDir);
    if (made) fs::remove(exeDir / "data");
}

}  // namespace
