// SPDX-License-Identifier: GPL-3.0-or-later
// Exit from the toolbar: the settings changed during the run are saved, or kept as they
// were when the configuration folder cannot be written.
#include "Scenario.h"

TEST_F(Scenario, ExitFromToolbarSavesTheSettingsChangedDuringTheRun)
{
    tevrona.writeConfig({{"mouseClick", "0"}, {"detectDwellFlag", "0"}});
    launch(video("still.avi"));
    ASSERT_TRUE(waitForTracking());
    clickToolbar("2x");
    clickToolbar("D");
    clickToolbar("E");
    EXPECT_EQ(tevrona.process().waitExit(10s), 0);
    EXPECT_EQ(tevrona.configValue("mouseClick"), 1);
    EXPECT_EQ(tevrona.configValue("detectDwellFlag"), 1);
    EXPECT_TRUE(tevrona.messages().empty());
}

TEST_F(Scenario, ReadOnlyConfigFolderKeepsTheOldConfiguration)
{
    tevrona.writeConfig({{"mouseClick", "0"}});
    const std::string before = tevrona.configText();
    tevrona.makeConfigReadOnly();
    launch(video("still.avi"));
    clickToolbar("2x");
    clickToolbar("E");
    EXPECT_EQ(tevrona.answerMessage(desktop, 10s), "Failed to open config.xml file, your changes are not saved!");
    EXPECT_EQ(tevrona.process().waitExit(10s), 0);
    EXPECT_EQ(tevrona.configText(), before);
}
