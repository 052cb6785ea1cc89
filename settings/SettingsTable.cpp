// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsTable.h"

#include "actuation/ClickSettings.h"
#include "settings/MainWindowSettings.h"
#include "tracking/TrackerSettings.h"

#include <algorithm>
#include <atomic>
#include <type_traits>

namespace {

// The owner class and the type of a pointer to member; an atomic field holds its plain type.
template <class> struct FieldOf;
// Takes a type such as that of &T::ewmaAlpha apart, so that a table row need not repeat the owner
// or the field type.
template <class Owner, class Field> struct FieldOf<Field Owner::*> {
    using OwnerType = Owner;
    using Value = Field;
};
template <class Field> struct Plain {
    using Type = Field;
};
// Lets the accessors below convert by the inner type: faceFrames, an atomic int, is handled as an
// int.
template <class Field> struct Plain<std::atomic<Field>> {
    using Type = Field;
};

// The owners are held by reference, so a const SettingOwners still gives writable access. Any
// class other than the first two falls through to the window, so a fourth owner needs its own
// branch here.
template <class Owner> Owner& ownerIn(const SettingOwners& owners)
{
    if constexpr (std::is_same_v<Owner, TrackerSettings>)
        return owners.tracker;
    else if constexpr (std::is_same_v<Owner, ClickSettings>)
        return owners.mouse;
    else
        return owners.window;
}

// The getter and setter of one owner member; atomic members are read and written whole.
template <auto field> constexpr SettingMember member()
{
    using Owner = typename FieldOf<decltype(field)>::OwnerType;
    using Field = typename FieldOf<decltype(field)>::Value;
    using Value = typename Plain<Field>::Type;
    // field is a template argument, not a captured variable, so each member gets its own pair of
    // functions that need no state beyond the owners passed in.
    return {
        [](const SettingOwners& owners) -> SettingValue {
            // Copying into the plain type loads an atomic field once; the conversions below then
            // work on that one value.
            const Value value = ownerIn<Owner>(owners).*field;
            if constexpr (std::is_same_v<Value, std::u16string>)
                return value;
            else if constexpr (std::is_enum_v<Value>)
                return static_cast<double>(static_cast<std::underlying_type_t<Value>>(value));
            else
                return static_cast<double>(value);
        },
        [](const SettingOwners& owners, const SettingValue& value) {
            // auto& keeps this a reference to the owner's field, atomic or not; a copy would lose
            // the assignment.
            auto& target = ownerIn<Owner>(owners).*field;
            if constexpr (std::is_same_v<Value, std::u16string>)
                target = std::get<std::u16string>(value);
            else if constexpr (std::is_same_v<Value, bool>)
                target = std::get<double>(value) != 0;
            else if constexpr (std::is_enum_v<Value>)
                target = static_cast<Value>(static_cast<std::underlying_type_t<Value>>(std::get<double>(value)));
            else
                target = static_cast<Value>(std::get<double>(value));
        },
    };
}

using enum SettingKind;
using enum OptionsPage;

// A setting the options pages do not show: the toolbar changes it, or nothing does.
constexpr Setting unlisted(const char* key, SettingKind kind, SettingMember member, bool inDefaults = true)
{
    // Control id 0 keeps the row out of settingOfControl, the empty slider out of slidersIn and
    // range, and the first false out of the Cancel snapshot.
    return {key, kind, member, None, 0, 0, nullptr, std::nullopt, 0, false, inDefaults};
}

// A name the options pages do not show, read before anything else at start.
constexpr Setting unlistedWord(const char* key, SettingMember member)
{
    return {key, Word, member, None, 0, 0, nullptr, std::nullopt, 0, false, false};
}

// A setting with a slider in its group; Cancel restores it unless said otherwise.
constexpr Setting onSlider(const char* key, SettingKind kind, SettingMember member, int id, int textId,
                           const char* prefix, SliderSpec slider, bool cancelRestores = true, int positionOffset = 0)
{
    // This relies on the order of the SliderGroup enumerators: everything up to Dwell belongs to
    // the Main page, everything after it to Advanced. A new group has to be placed on the right
    // side of Dwell.
    const OptionsPage page = slider.group <= SliderGroup::Dwell ? Main : Advanced;
    return {key, kind, member, page, id, textId, prefix, slider, positionOffset, cancelRestores, true};
}

// A setting with another control of the Advanced page: a check box, the language list, the path box.
constexpr Setting onAdvancedPage(const char* key, SettingKind kind, SettingMember member, int id, int textId,
                                 const char* text, bool cancelRestores, bool inDefaults = true)
{
    // With no slider, range() has no limits to offer for these rows.
    return {key, kind, member, Advanced, id, textId, text, std::nullopt, 0, cancelRestores, inDefaults};
}

using enum SliderGroup;
using T = TrackerSettings;
using M = ClickSettings;
using W = MainWindowSettings;
namespace id = OptionId;

// Row order is the order in which settingsTable() is walked and snapshots are stored; the order of
// sliders on screen comes from the text ids instead. For horSensitivity, positions 3 to 60 with
// divisor 10 stand for 0.3 to 6.0. Text id 0 marks a row without a text of its own, as with
// editKeyboard and langNum.
constexpr Setting table[] = {
    unlisted("detectSmileGeoFlag", Flag, member<&T::detectSmileGeoFlag>()),
    unlisted("detectSmileAIFlag", Flag, member<&T::detectSmileAIFlag>()),
    unlisted("detectDwellFlag", Flag, member<&T::detectDwellFlag>()),
    unlisted("mouseClick", ClickKind, member<&M::clickType>()),
    unlisted("isQuickClick", Flag, member<&T::isQuickClick>()),
    onSlider("horSensitivity", Single, member<&T::horSensitivity>(), id::horSensitivity, 4,
             "Horizontal mouse speed (X): ", {Speed, id::horSensitivityLabel, 3, 60, 10, 0.3f, 1}),
    onSlider("verSensitivity", Single, member<&T::verSensitivity>(), id::verSensitivity, 5,
             "Vertical mouse speed (Y): ", {Speed, id::verSensitivityLabel, 3, 80, 10, 0.3f, 1}),
    onSlider("smilingTriggerAngle", Integer, member<&T::smilingTriggerAngle>(), id::smileAngle, 6,
             "Smile angle (geometric): ", {Speed, id::smileAngleLabel, 60, 170, 1, 60, 0}),
    onSlider("minNeighborsSmileDetector", Integer, member<&T::minNeighborsSmileDetector>(), id::smileNeighbours, 7,
             "Recognition threshold (AI): ", {Speed, id::smileNeighboursLabel, 2, 300, 1, 2, 0}),
    onSlider("dwellDisp", Single, member<&M::dwellDisp>(), id::dwellDisplacement, 14,
             "Dwell displacement: ", {Dwell, id::dwellDisplacementLabel, 1, 150, 100, 0.1f, 1}),
    onSlider("dwellDuration", Single, member<&M::dwellDuration>(), id::dwellDuration, 16,
             "Dwell duration, (sec): ", {Dwell, id::dwellDurationLabel, 2, 50, 10, 0.2f, 1}),
    onSlider("secQuickClick", Single, member<&M::secQuickClick>(), id::quickClickTime, 8,
             "Quick click time, (sec): ", {Speed, id::quickClickTimeLabel, 2, 40, 10, 0.2f, 1}),
    onSlider("secSmile", Single, member<&M::secSmile>(), id::smileWait, 10,
             "Waiting: ", {LongClick, id::smileWaitLabel, 2, 30, 10, 0.2f, 1}),
    onSlider("secOneClick", Single, member<&M::secOneClick>(), id::singleClickTime, 11,
             "1x click: ", {LongClick, id::singleClickTimeLabel, 2, 30, 10, 0.2f, 1}),
    onSlider("secDoubleClick", Single, member<&M::secDoubleClick>(), id::doubleClickTime, 12,
             "2x clicks: ", {LongClick, id::doubleClickTimeLabel, 2, 30, 10, 0.2f, 1}),
    onSlider("secDwellStartTime", Single, member<&M::secDwellStartTime>(), id::dwellStartTime, 15,
             "Time to dwell, (sec): ", {Dwell, id::dwellStartTimeLabel, 2, 100, 10, 0.2f, 1}),
    onAdvancedPage("flipCameraFlag", Flag, member<&T::flipCameraFlag>(), id::flip, 17, "Flip mouse movement", true),
    unlisted("showVideoFlag", Flag, member<&T::showVideoFlag>()),
    onSlider("ewmaAlpha", Real, member<&T::ewmaAlpha>(), id::smoothing, 23,
             "Smoothing threshold: ", {Motion, id::smoothingLabel, 1, 80, 100, 0.01f, 2}),
    onSlider("velocitySlider", Single, member<&T::velocitySlider>(), id::acceleration, 25,
             "Acceleration: ", {Motion, id::accelerationLabel, 10, 50, 10, 1.0f, 1}),
    onSlider("minFaceNeighbors", Integer, member<&T::minFaceNeighbors>(), id::faceNeighbours, 27,
             "Threshold (AI): ", {Face, id::faceNeighboursLabel, 2, 100, 1, 2, 0}),
    onAdvancedPage("editKeyboard", Path, member<&W::editKeyboard>(), id::keyboardPath, 0, nullptr, true),
    onAdvancedPage("needEqualize", Flag, member<&T::needEqualize>(), id::equalise, 19, "Equalize brightness", true),
    onAdvancedPage("needAutostart", Flag, member<&W::needAutostart>(), id::autostart, 20, "Autostart at login", false,
                   false),
    onSlider("minDistRatio", Real, member<&T::minDistRatio>(), id::cellsPerWidth, 28,
             "Cells/width: ", {Face, id::cellsPerWidthLabel, 1, 10, 1, 1, 0}, false),
    onSlider("minCornersCount", Integer, member<&T::minCornersCount>(), id::minMarks, 29,
             "Min marks: ", {Face, id::minMarksLabel, 3, 15, 1, 3, 0}),
    onSlider("faceFrames", Integer, member<&W::faceFrames>(), id::facesPerFrame, 30,
             "Face/frame: ", {Face, id::facesPerFrameLabel, 1, 10, 1, 1, 0}, true, 1),
    onSlider("pauseTime", Single, member<&W::pauseTime>(), id::pause, 22,
             "Pause after touching a physical mouse: ", {Motion, id::pauseLabel, 2, 100, 10, 0.2f, 1}),
    onAdvancedPage("needSound", Flag, member<&M::needSound>(), id::sound, 18, "Mouse click sound", true),
    onAdvancedPage("langNum", Integer, member<&W::langNum>(), id::language, 0, nullptr, false, false),
    onAdvancedPage("enableMultithreading", Flag, member<&W::enableMultithreading>(), id::multithreading, 24,
                   "Enable OpenCV multithreading", false),
    unlistedWord(pointerBackendKey, member<&W::pointerBackend>()),
};

}  // namespace

// Reads the member from freshly built owners, so the initial values written in the owner structs
// are the only place to change a default: pauseTime gives 4 and langNum 0. Each call builds all
// three owners.
SettingValue Setting::initial() const
{
    TrackerSettings tracker;
    ClickSettings mouse;
    MainWindowSettings window;
    return member.get({tracker, mouse, window});
}

// Gives the limits in the setting's own terms, after fromControl, and nothing for a setting
// without a slider.
std::optional<Setting::Range> Setting::range() const
{
    if (!slider)
        return std::nullopt;
    // The lower limit is lowest, not the first position, to agree with the clamp in OptionSlider:
    // dwellDisp starts at position 1 of 100 but at the value 0.1. Dividing in double gives
    // ewmaAlpha a maximum of 80 / 100 = 0.8 without the rounding of a float.
    return Range{fromControl(slider->lowest), fromControl(slider->maximum / static_cast<double>(slider->divisor))};
}

// The view and the addresses of its rows stay valid for the whole run, which OptionSnapshot and
// slidersIn depend on.
std::span<const Setting> settingsTable() { return table; }

std::vector<const Setting*> slidersIn(SliderGroup group)
{
    std::vector<const Setting*> sliders;
    for (const Setting& setting : table)
        if (setting.slider && setting.slider->group == group)
            sliders.push_back(&setting);
    // Table order is not display order: the Dwell rows stand as texts 14, 16, 15 and come out as
    // 14, 15, 16, which puts the start time between displacement and duration. A new slider's text
    // id therefore also decides its place in the group.
    std::ranges::sort(sliders, {}, &Setting::textId);
    return sliders;
}

// LanguageTable sizes its texts from this, so a row with a higher text id makes it read further
// without a change there. The highest is now 30.
int lastSettingText() { return std::ranges::max(table, {}, &Setting::textId).textId; }

// Gives nullptr for controls that stand for no setting, such as ok, cancel or a value label, so
// callers must check the result.
const Setting* settingOfControl(int controlId)
{
    for (const Setting& setting : table)
        if (setting.controlId != 0 && setting.controlId == controlId)
            return &setting;
    return nullptr;
}
