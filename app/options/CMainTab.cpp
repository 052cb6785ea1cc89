#include "CMainTab.h"

#include "PageLayout.h"

#include <QLabel>
#include <QVBoxLayout>

CMainTab::CMainTab(const MessageSink& mainWindow, QWidget* parent)
    : QWidget(parent),
      speedHeading(headingLabel(1088, "Mouse speed", this)),
      longClickHeading(headingLabel(1092, "Long click timing, (sec)", this)),
      dwellHeading(headingLabel(1089, "Dwell parameters", this))
{
    for (const SliderDefinition& definition : mainPageSliders())
        sliders.push_back(std::make_unique<OptionSlider>(definition, mainWindow, this));

    auto* page = new QVBoxLayout(this);
    page->addWidget(speedHeading);
    for (int id : {1029, 1030, 1031, 1032, 1036})
        addSliderRow(page, slider(id));
    page->addWidget(longClickHeading);
    for (int id : {1038, 1039, 1037})
        addSliderRow(page, slider(id));
    page->addWidget(dwellHeading);
    for (int id : {1033, 1050, 1034})
        addSliderRow(page, slider(id));
    page->addStretch();
}

CMainTab::~CMainTab() = default;

OptionSlider& CMainTab::slider(int id) { return findSlider(sliders, id); }
