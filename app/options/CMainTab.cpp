// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options/CMainTab.h"

#include "app/options/PageLayout.h"

#include <QLabel>
#include <QVBoxLayout>

// Builds the page from one table of groups, first making the sliders, then stacking each heading
// over its group's rows. Qt's parent links own the widgets, while the vector owns the slider
// objects. Lookup by control id searches that vector.
CMainTab::CMainTab(OptionChanges& mainWindow, QWidget* parent)
    : QWidget(parent), speedHeading(headingLabel(OptionId::speedHeading, "Mouse speed", this)),
      longClickHeading(headingLabel(OptionId::longClickHeading, "Long click timing, (sec)", this)),
      dwellHeading(headingLabel(OptionId::dwellHeading, "Dwell parameters", this))
{
    using enum SliderGroup;
    const std::pair<QLabel*, SliderGroup> groups[] = {
        {speedHeading, Speed}, {longClickHeading, LongClick}, {dwellHeading, Dwell}};
    // The sliders must exist before the layout loop below, because slider() throws for an id not
    // yet in the vector.
    for (const auto& [heading, group] : groups)
        createSliders(sliders, group, mainWindow, this);

    auto* page = new QVBoxLayout(this);
    for (const auto& [heading, group] : groups) {
        page->addWidget(heading);
        for (const Setting* setting : slidersIn(group))
            addSliderRow(page, slider(setting->controlId));
    }
    page->addStretch();
}

CMainTab::~CMainTab() = default;

OptionSlider& CMainTab::slider(int id) { return findSlider(sliders, id); }
