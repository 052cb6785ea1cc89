// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The persisted settings, one row each, in the order of the configuration files: key,
// owner member, how the file holds it, the options control that edits it (with its text in
// languages.xml, its slider and label), whether Cancel restores it and whether default.xml
// holds it. The options pages build their sliders from the rows. The rows only describe:
// every value lives in its owner's settings (TrackerSettings, ClickSettings,
// MainWindowSettings), whose initialisers are the initial values.

#include "settings/OptionIds.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct TrackerSettings;
struct ClickSettings;
struct MainWindowSettings;

// The three owners of the settings; a const SettingOwners still reaches them.
struct SettingOwners {
    TrackerSettings& tracker;
    ClickSettings& mouse;
    MainWindowSettings& window;
};

// A setting's value: a number (a flag as 0 or 1, a whole number, a real, the click kind) or a text.
using SettingValue = std::variant<double, std::u16string>;

// How the configuration file holds a setting.
enum class SettingKind {
    Flag,       // 0 or 1; any non-zero integer reads as true
    Integer,    // 32-bit signed
    Single,     // float
    Real,       // double
    ClickKind,  // the ClickType as an integer; Drag is saved as Single
    Path,       // text, UTF-8 in the file
    Word,       // a name, UTF-8 text in the file; absent, it reads as its initial value
};

enum class OptionsPage { None, Main, Advanced };

// The runs of sliders of the options pages, each under its heading or in its place; the Main
// page's first.
enum class SliderGroup {
    Speed,      // Main page
    LongClick,  // Main page
    Dwell,      // Main page
    Motion,     // Advanced page: pause, smoothing, acceleration
    Face,       // Advanced page
};

struct SliderSpec {
    SliderGroup group;
    int labelId;  // the value label's control id
    int minimum;  // range of positions
    int maximum;
    float divisor;  // value = position / divisor; 1 for whole numbers
    float lowest;   // smallest value stored
    int precision;  // digits after the point in the label
};

// Reads and writes the owner member that holds a setting.
struct SettingMember {
    SettingValue (*get)(const SettingOwners&);
    void (*set)(const SettingOwners&, const SettingValue&);
};

struct Setting {
    const char* key;
    SettingKind kind;
    SettingMember member;
    OptionsPage page;   // None: changed from the toolbar, or nowhere
    int controlId;      // 0 without a control on an options page
    int textId;         // index of the label's text in languages.xml; 0 without one
    const char* label;  // built-in slider prefix or check box text
    std::optional<SliderSpec> slider;
    int positionOffset;   // the control shows value + offset
    bool cancelRestores;  // part of the Cancel snapshot
    bool inDefaults;      // default.xml holds it: "Reset to default settings" sets it

    // The value the owner starts with.
    SettingValue initial() const;

    // What the control shows for a live value, and back.
    double toControl(double value) const { return value + positionOffset; }
    double fromControl(double shown) const { return shown - positionOffset; }

    // The values a slider can produce, as live values.
    struct Range {
        double lowest;
        double highest;
    };
    std::optional<Range> range() const;
};

std::span<const Setting> settingsTable();
// The sliders of a group, in the order of their texts in languages.xml, which is the page's.
std::vector<const Setting*> slidersIn(SliderGroup group);
// The highest text index a setting's control uses.
int lastSettingText();
// The pointer output the user chose: "automatic" (the session's own) or a --pointer name.
inline constexpr const char* pointerBackendKey = "pointerBackend";
// The setting an options control edits; nullptr for a control that edits none.
const Setting* settingOfControl(int controlId);
