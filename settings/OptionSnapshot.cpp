// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/OptionSnapshot.h"

#include "actuation/ClickSettings.h"
#include "tracking/FaceTracker.h"
#include "settings/MainWindowSettings.h"

#include <stdexcept>
#include <string>

// Only rows with cancelRestores are here, so asking for another key, such as "minDistRatio",
// throws just like a misspelt one.
const SettingValue& OptionSnapshot::value(std::string_view key) const
{
    for (const auto& [setting, value] : values)
        if (setting->key == key)
            return value;
    throw std::out_of_range("no snapshot of " + std::string(key));
}

OptionSnapshot takeOptionSnapshot(TrackerSettings& tracker, ClickSettings& mouse, MainWindowSettings& window)
{
    const SettingOwners owners{tracker, mouse, window};
    OptionSnapshot snapshot;
    for (const Setting& setting : settingsTable())
        if (setting.cancelRestores)
            snapshot.values.emplace_back(&setting, setting.member.get(owners));
    return snapshot;
}

void restoreOptionSnapshot(const OptionSnapshot& snapshot, FaceTracker& tracker, ClickSettings& mouse,
                           MainWindowSettings& window)
{
    SettingOwners owners{tracker, mouse, window};
    for (const auto& [setting, value] : snapshot.values)
        setting->member.set(owners, value);
    // The setters above write the bare fields, so the derived values are recomputed here, once all
    // the fields are back.
    tracker.updateAccelerationCoefficient();
    tracker.updateMaxCorners();
}
