// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One slider of an options page with its value label ("prefix" + value), as its row of the
// settings table describes them, and step buttons beside it: dragging a handle by head is
// hard, a click on - or + moves it one position. Every change of position stores the
// bounded value, shows it and sends the slider's id to the main window.

#include "app/options/OptionChanges.h"
#include "settings/SettingsTable.h"

#include <QString>

class QLabel;
class QPushButton;
class QSlider;
class QWidget;

class OptionSlider {
public:
    OptionSlider(const Setting& setting, OptionChanges& mainWindow, QWidget* parent);

    const Setting& setting;
    const SliderSpec& definition;
    QLabel* const label;
    QSlider* const slider;
    QPushButton* const stepDown;
    QPushButton* const stepUp;
    QString prefix;
    float value = 0;  // the stored value the main window reads when the id arrives

    // Moves the slider to the position of a value as the control shows it (value × divisor,
    // truncated) and handles it as a change even when the position stays the same.
    void showValue(double shownValue);
    void setPosition(int position);
    // Composes the label from the prefix and the stored value.
    void showLabel();

private:
    void onPositionChanged();

    OptionChanges& mainWindow;
};
