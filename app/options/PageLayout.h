// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pieces shared by the two options pages.

#include "app/options/OptionSlider.h"

#include <memory>
#include <vector>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

// A bold group heading with a control id.
QLabel* headingLabel(int id, const char* text, QWidget* parent);
// The slider between its step buttons.
QHBoxLayout* sliderWithSteps(OptionSlider& slider);
// The value label above the slider and its step buttons.
void addSliderRow(QVBoxLayout* page, OptionSlider& slider);
OptionSlider& findSlider(const std::vector<std::unique_ptr<OptionSlider>>& sliders, int id);
// Adds the sliders of a group, as their settings' rows describe them, in the order of the page
// (so that Tab goes down the page).
void createSliders(std::vector<std::unique_ptr<OptionSlider>>& sliders, SliderGroup group, OptionChanges& mainWindow,
                   QWidget* page);
// The setting a control of the page edits.
const Setting& settingOf(int controlId);
