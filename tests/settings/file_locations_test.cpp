// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program looks for its files: beside itself when it runs from a program folder,
// in the shared data folder once installed; config.xml always in the user's config home.
#include "platform/FileLocations.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Each test builds a small folder tree under root, passes locateFiles the path of an executable in
// it, and compares the folders it returns as text. Only folders are created, never the executable,
// so the result must not depend on that file existing. SetUp gives an absolute XDG_CONFIG_HOME,
// which the last test replaces to reach the fallback through HOME.
class FileLocationsTest : public ::testing::Test {
protected:
    TempFolder root;
    void SetUp() override { setenv("XDG_CONFIG_HOME", (root.path + "config").c_str(), 1); }
    void makeFolder(const std::string& name) const { std::filesystem::create_directories(root.path + name); }
};

TEST_F(FileLocationsTest, ABuildFolderHoldsItsDataAndCascadesBesideTheExecutable)
{
    makeFolder("build/bin");
    const FileLocations files = locateFiles(root.path + "build/bin/tevrona");
    EXPECT_EQ(files.dataFolder, root.path + "build/bin/");
    EXPECT_EQ(files.cascadeFolder, root.path + "build/bin/");
    EXPECT_EQ(files.configFolder, root.path + "config/tevrona/");
}

TEST_F(FileLocationsTest, AnInstalledProgramReadsItsShareFolderAndTheDebianCascades)
{
    makeFolder("usr/bin");
    // This folder beside bin is what sets the installed layout apart from the build one above.
    makeFolder("usr/share/tevrona");
    const FileLocations files = locateFiles(root.path + "usr/bin/tevrona");
    EXPECT_EQ(files.dataFolder, root.path + "usr/share/tevrona/");
    // The cascades come from a fixed system path, so this one result lies outside root.
    EXPECT_EQ(files.cascadeFolder, "/usr/share/opencv4/haarcascades/");
    EXPECT_EQ(files.configFolder, root.path + "config/tevrona/");
}

TEST_F(FileLocationsTest, ConfigHomeFallsBackToHomeWhenUnsetOrRelative)
{
    setenv("HOME", (root.path + "home").c_str(), 1);
    for (const char* xdg : {"", "relative/config"}) {
        setenv("XDG_CONFIG_HOME", xdg, 1);
        EXPECT_EQ(locateFiles("/usr/bin/tevrona").configFolder, root.path + "home/.config/tevrona/") << xdg;
    }
    // Unset comes last, because the loop leaves a relative value behind.
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(locateFiles("/usr/bin/tevrona").configFolder, root.path + "home/.config/tevrona/");
}

}  // namespace
