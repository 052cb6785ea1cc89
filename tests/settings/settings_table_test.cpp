// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsTable.h"

#include "settings/ConfigFile.h"
#include "tests/support/SettingsFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

namespace {

SettingOwners ownersOf(Owners& o) { return {o.tracker, o.mouse, o.window}; }

// The table and the fixture's independent list name the same settings in the same order.
TEST(SettingsTable, RowsAreTheListedSettingsInFileOrder)
{
    Owners o;
    std::vector<std::string> tableKeys;
    for (const Setting& setting : settingsTable())
        tableKeys.push_back(setting.key);
    std::vector<std::string> listedKeys;
    for (const auto& [key, value] : settingsOf(o))
        listedKeys.push_back(key);
    EXPECT_EQ(tableKeys, listedKeys);
}

// Compared in the member's own type: 1.8 is the float 1.8f.
TEST(SettingsTable, InitialValuesAreThoseTheOwnersStartWith)
{
    Owners fresh;
    Owners changed;
    changeEverySetting(changed);
    for (const Setting& setting : settingsTable()) {
        setting.member.set(ownersOf(changed), setting.initial());
        EXPECT_EQ(setting.member.get(ownersOf(changed)), setting.member.get(ownersOf(fresh))) << setting.key;
    }
    EXPECT_EQ(settingsOf(changed), settingsOf(fresh));
}

TEST(SettingsTable, ControlsAreUniqueAndSlidersConsistent)
{
    std::set<int> ids;
    for (const Setting& setting : settingsTable()) {
        SCOPED_TRACE(setting.key);
        EXPECT_EQ(setting.page == OptionsPage::None, setting.controlId == 0);
        // A control with a built-in text has its translations in languages.xml.
        EXPECT_EQ(setting.label != nullptr, setting.textId != 0);
        if (setting.controlId != 0) {
            EXPECT_TRUE(ids.insert(setting.controlId).second);
            EXPECT_EQ(settingOfControl(setting.controlId), &setting);
        }
        if (!setting.slider)
            continue;
        EXPECT_TRUE(ids.insert(setting.slider->labelId).second);
        EXPECT_NE(setting.label, nullptr);
        EXPECT_LT(setting.slider->minimum, setting.slider->maximum);
        // The lowest value is one the slider can reach or a floor above its first position.
        EXPECT_GE(setting.slider->lowest, setting.slider->minimum / setting.slider->divisor);
        EXPECT_LE(setting.range()->lowest, setting.range()->highest);
    }
    EXPECT_EQ(settingOfControl(OptionId::apply), nullptr);
    EXPECT_EQ(settingOfControl(0), nullptr);
}

// A value other than the initial one that the slider allows; a fraction where the kind is real.
SettingValue changedValue(const Setting& setting)
{
    const auto range = setting.range();
    switch (setting.kind) {
    case SettingKind::Flag: return std::get<double>(setting.initial()) != 0 ? 0.0 : 1.0;
    case SettingKind::ClickKind: return 2.0;
    case SettingKind::Path: return u"/opt/keys ü/on <screen> & \"more\"";
    case SettingKind::Word: return u"uinput";
    case SettingKind::Integer: return range ? range->highest : std::get<double>(setting.initial()) + 7;
    case SettingKind::Single:
    case SettingKind::Real: return range->lowest + (range->highest - range->lowest) * 0.37;
    }
    return 0.0;
}

// Every row, driven through the table itself: written with its kind, read back unchanged.
TEST(SettingsTable, EveryRowIsWrittenAndReadBack)
{
    TempFolder folder;
    Owners written;
    for (const Setting& setting : settingsTable()) {
        const SettingValue before = setting.member.get(ownersOf(written));
        setting.member.set(ownersOf(written), changedValue(setting));
        ASSERT_NE(setting.member.get(ownersOf(written)), before) << setting.key;
    }
    SaveConfig(written.tracker, written.mouse, written.window, folder.path, written.platform);

    Owners read;
    LoadConfig(read.tracker, read.mouse, read.window, folder.path, read.platform);
    EXPECT_TRUE(read.platform.messages.empty());
    for (const Setting& setting : settingsTable())
        EXPECT_EQ(setting.member.get(ownersOf(read)), setting.member.get(ownersOf(written))) << setting.key;
}

// The file format of every row, byte for byte, as the hand-listed reader and writer wrote it
// before the table.
TEST(SettingsTable, EverySettingIsWrittenInTheKnownFormat)
{
    TempFolder folder;
    Owners o;
    changeEverySetting(o);
    o.mouse.clickType = ClickType::Drag;
    SaveConfig(o.tracker, o.mouse, o.window, folder.path, o.platform);
    std::ifstream known(TEVRONA_SOURCE_DIR "/every-setting-changed.xml", std::ios::binary);
    ASSERT_TRUE(known.is_open());
    EXPECT_EQ(folder.read("config.xml"), std::string(std::istreambuf_iterator<char>(known), {}));
}

}  // namespace
