// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The persisted settings (settingsTable) and their two files: config.xml in the user's config
// folder (read at start-up, written at exit) and default.xml among the data files (read by
// "Reset to default settings"). FileLocations says where those folders are.
// Each setting stays a member of its owner; these functions only move values.

#include <string>

struct ClickSettings;
struct TrackerSettings;
class Platform;
struct MainWindowSettings;

enum class ConfigRead { Loaded, Missing, Failed };

// Reads every setting's key from folder + "config.xml". A file that is missing, unreadable or
// cannot be parsed leaves every setting unchanged. A missing one (a first start) is only
// reported by the result; an unreadable or unparsable one shows a message and is moved aside
// to "config.xml.bad" so that the exit save does not destroy it.
ConfigRead LoadConfig(TrackerSettings& tracker, ClickSettings& mouse, MainWindowSettings& window,
                      const std::string& folder, Platform& platform);

// Writes every setting's key to folder + "config.xml", replacing the old file in one step.
// A Drag click kind is saved (and set) as Single.
void SaveConfig(TrackerSettings& tracker, ClickSettings& mouse, MainWindowSettings& window, const std::string& folder,
                Platform& platform);

// The pointerBackend that folder + "config.xml" holds, read before the windows exist: the
// pointer output is chosen first. Its initial word when the file or the key is missing or
// unusable; LoadConfig tells the user about a damaged file later.
std::string LoadSavedPointerBackend(const std::string& folder);

// Reads folder + "default.xml": every key except needAutostart and langNum.
void LoadDefaultConfig(TrackerSettings& tracker, ClickSettings& mouse, MainWindowSettings& window,
                       const std::string& folder, Platform& platform);
