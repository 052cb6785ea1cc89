// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The live option values at the last refresh or Apply of the options window; Cancel
// (or closing the window) puts them back. It holds the settings table's rows that Cancel
// restores, each value exactly as its owner holds it.

#include "settings/SettingsTable.h"

#include <string_view>
#include <utility>
#include <vector>

class FaceTracker;

struct OptionSnapshot {
    std::vector<std::pair<const Setting*, SettingValue>> values;  // in table order

    const SettingValue& value(std::string_view key) const;
};

OptionSnapshot takeOptionSnapshot(TrackerSettings& tracker, ClickSettings& mouse, MainWindowSettings& window);

// Puts every value back and recomputes what derives from them (acceleration coefficient,
// corner count); needReinit stays as it is.
void restoreOptionSnapshot(const OptionSnapshot& snapshot, FaceTracker& tracker, ClickSettings& mouse,
                           MainWindowSettings& window);
