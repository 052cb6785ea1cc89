// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/OptionSnapshot.h"

#include "tests/support/SettingsFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Settings that Cancel does not undo.
const std::set<std::string> outsideSnapshot{"detectSmileGeoFlag",   "detectSmileAIFlag", "detectDwellFlag",
                                            "mouseClick",           "isQuickClick",      "showVideoFlag",
                                            "minDistRatio",         "needAutostart",     "langNum",
                                            "enableMultithreading", "pointerBackend"};

// Settings are compared by position: taken, changed and restored come from the same function, so
// index i is the same setting in all three. A setting named in outsideSnapshot must keep its
// changed value, and the others must return to the taken one.
TEST(OptionSnapshot, RestoresExactlyTheValuesCancelRestores)
{
    Owners o;
    o.tracker.ewmaAlpha = 0.6;  // not a float value: must come back as it was
    const SettingList taken = settingsOf(o);
    const OptionSnapshot snapshot = takeOptionSnapshot(o.tracker, o.mouse, o.window);
    EXPECT_EQ(snapshot.value("faceFrames"), SettingValue(5.0));

    changeEverySetting(o);
    const SettingList changed = settingsOf(o);
    // Cleared here so that the last check can tell whether the restore itself raised the flag.
    o.tracker.needReinit = false;
    restoreOptionSnapshot(snapshot, o.tracker, o.mouse, o.window);

    const SettingList restored = settingsOf(o);
    std::size_t snapshotValues = 0;
    for (std::size_t i = 0; i < restored.size(); ++i) {
        const bool inSnapshot = !outsideSnapshot.contains(restored[i].first);
        snapshotValues += inSnapshot;
        EXPECT_EQ(restored[i], inSnapshot ? taken[i] : changed[i]) << restored[i].first;
    }
    // Catches a snapshot that holds extra values, which the loop above cannot see.
    EXPECT_EQ(snapshot.values.size(), snapshotValues);
    EXPECT_EQ(o.window.faceFrames, 5);
    EXPECT_FALSE(o.tracker.needReinit);
}

// Derived members are set by hand to what belongs to the later slider position: 5.0 * 0.002 -
// 0.0014 = 0.0086. After the restore they must fit the old one again, 1.0 * 0.002 - 0.0014 =
// 0.0006.
TEST(OptionSnapshot, RestoreRecomputesDerivedValues)
{
    Owners o;
    o.tracker.velocitySlider = 1.0f;
    o.tracker.minCornersCount = 10;
    const OptionSnapshot snapshot = takeOptionSnapshot(o.tracker, o.mouse, o.window);
    o.tracker.velocitySlider = 5.0f;
    o.tracker.accelerationCoefficient = 0.0086f;
    o.tracker.minCornersCount = 15;
    o.tracker.maxCorners = 25;
    // The restore must not clear a pending flag either; the test above shows that it does not
    // raise one.
    o.tracker.needReinit = true;

    restoreOptionSnapshot(snapshot, o.tracker, o.mouse, o.window);
    EXPECT_EQ(o.tracker.accelerationCoefficient, static_cast<float>(1.0 * 0.002 - 0.0014));
    EXPECT_EQ(o.tracker.maxCorners, 17);
    EXPECT_TRUE(o.tracker.needReinit);
}

}  // namespace
