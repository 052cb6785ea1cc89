// SPDX-License-Identifier: GPL-3.0-or-later
// One Tevrona per settings folder, and nothing left behind keeps the next one from starting.
#include "app/InstanceLock.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct LeftFile {
    const char* name;
    const char* contents;
};

class LeftLockFile : public ::testing::TestWithParam<LeftFile> {};

}  // namespace

// A file that a run killed or ended with its X server left, or an earlier version wrote.
TEST_P(LeftLockFile, IsTakenOverAndThenHeldAgainstASecondInstance)
{
    TempFolder config;
    config.write("tevrona.lock", GetParam().contents);
    auto first = std::make_unique<InstanceLock>(config.path);
    EXPECT_TRUE(first->acquired());
    EXPECT_FALSE(InstanceLock(config.path).acquired());
    first.reset();
    EXPECT_TRUE(InstanceLock(config.path).acquired()) << "the lock outlived its holder";
}

INSTANTIATE_TEST_SUITE_P(Contents, LeftLockFile,
                         ::testing::Values(LeftFile{"Empty", ""}, LeftFile{"Garbled", "\x01\xff garbage\n\n"},
                                           LeftFile{"OfAnotherMachine",
                                                    "4242\ntevrona\nother-host\n0123456789abcdef0123456789abcdef\n"},
                                           LeftFile{"OfAProcessThatIsGone", "2147483646\n"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// No file can be made beside config.xml (here: its folder's parent is a file): still only one.
TEST(InstanceLock, HoldsWhereNoLockFileCanBeMade)
{
    TempFolder home;
    home.write("config", "a file, not a folder");
    const std::string config = home.path + "config/tevrona/";
    auto first = std::make_unique<InstanceLock>(config);
    EXPECT_TRUE(first->acquired());
    EXPECT_FALSE(InstanceLock(config).acquired()) << "two instances on one settings folder";
    EXPECT_FALSE(InstanceLock(home.path + "config/./tevrona/").acquired()) << "another path of the same folder";
    first.reset();
    EXPECT_TRUE(InstanceLock(config).acquired());
}

TEST(InstanceLock, InstancesOfDifferentSettingsFoldersRunSideBySide)
{
    TempFolder a;
    TempFolder b;
    const InstanceLock first(a.path);
    EXPECT_TRUE(first.acquired());
    EXPECT_TRUE(InstanceLock(b.path).acquired());
}
