// SPDX-License-Identifier: GPL-3.0-or-later
#include "CMainTab.h"

#include "PageLayout.h"

#include <QLabel>
#include <QVBoxLayout>

CMainTab::CMainTab(const MessageSink& mainWindow, QWidget* parent)
    : QWidget(parent), speedHeading(headingLabel(OptionId::speedHeading, "Mouse speed", this)),
      longClickHeading(headingLabel(OptionId::longClickHeading, "Long click timing, (sec)", this)),
      dwellHeading(headingLabel(OptionId::dwellHeading, "Dwell parameters", this))
{
    namespace id = OptionId;
    const std::initializer_list<int> speed{id::horSensitivity, id::verSensitivity, id::smileAngle, id::smileNeighbours,
                                           id::quickClickTime};
    const std::initializer_list<int> longClick{id::smileWait, id::singleClickTime, id::doubleClickTime};
    const std::initializer_list<int> dwell{id::dwellDisplacement, id::dwellStartTime, id::dwellDuration};
    for (const auto& group : {speed, longClick, dwell})
        createSliders(sliders, group, mainWindow, this);

    auto* page = new QVBoxLayout(this);
    const std::pair<QLabel*, std::initializer_list<int>> groups[] = {
        {speedHeading, speed}, {longClickHeading, longClick}, {dwellHeading, dwell}};
    for (const auto& [heading, ids] : groups) {
        page->addWidget(heading);
        for (int id : ids)
            addSliderRow(page, slider(id));
    }
    page->addStretch();
}

CMainTab::~CMainTab() = default;

OptionSlider& CMainTab::slider(int id) { return findSlider(sliders, id); }
