// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options/PageLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <stdexcept>

// Makes the parts of an options page and finds them again. createSliders fills the page's vector
// from the settings table, addSliderRow places one slider, and findSlider returns one by control
// id. Both lookups throw for an unknown id, so callers get a reference and test nothing.
QLabel* headingLabel(int id, const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setTextFormat(Qt::PlainText);
    // The id as object name lets the options window find the label when it changes the language.
    label->setObjectName(QString::number(id));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QHBoxLayout* sliderWithSteps(OptionSlider& slider)
{
    // Made without a parent; addLayout in addSliderRow hands it to the page's layout.
    auto* row = new QHBoxLayout;
    row->addWidget(slider.stepDown);
    // The stretch gives the slider the spare width; the step buttons have a fixed size.
    row->addWidget(slider.slider, 1);
    row->addWidget(slider.stepUp);
    return row;
}

void addSliderRow(QVBoxLayout* page, OptionSlider& slider)
{
    page->addWidget(slider.label);
    page->addLayout(sliderWithSteps(slider));
}

OptionSlider& findSlider(const std::vector<std::unique_ptr<OptionSlider>>& sliders, int id)
{
    for (const auto& slider : sliders)
        if (slider->setting.controlId == id)
            return *slider;
    throw std::out_of_range("no slider " + std::to_string(id));
}

void createSliders(std::vector<std::unique_ptr<OptionSlider>>& sliders, SliderGroup group, OptionChanges& mainWindow,
                   QWidget* page)
{
    // Appends, so calls for several groups must come in page order too.
    for (const Setting* setting : slidersIn(group))
        sliders.push_back(std::make_unique<OptionSlider>(*setting, mainWindow, page));
}

const Setting& settingOf(int controlId)
{
    if (const Setting* setting = settingOfControl(controlId))
        return *setting;
    throw std::logic_error("no setting for control " + std::to_string(controlId));
}
