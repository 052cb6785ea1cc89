#pragma once
// Pieces shared by the two options pages.

#include "OptionSlider.h"

#include <memory>
#include <vector>

class QLabel;
class QVBoxLayout;
class QWidget;

// A bold group heading with a control id.
QLabel* headingLabel(int id, const char* text, QWidget* parent);
// The value label above its slider.
void addSliderRow(QVBoxLayout* page, OptionSlider& slider);
OptionSlider& findSlider(const std::vector<std::unique_ptr<OptionSlider>>& sliders, int id);
