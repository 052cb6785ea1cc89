/*
 * Builds a settings page of sliders under three headings: mouse speed, long click timing and
 * dwell. A table describes the sliders; the constructor first creates them all from it, then picks
 * them by id to lay them out. Table order therefore does not set the order on the page.
 */
#include "CMainTab.h"

#include "PageLayout.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// The first number of a row is the id slider() is called with. A new row also needs its id in one
// of the constructor's lists, or its slider gets no place in the layout.
const SliderDefinition mainSliders[] = {
    {1029, 1040, 3, 60, 10, 0.3f, 1, "Horizontal mouse speed (X): "},
    {1030, 1041, 3, 80, 10, 0.3f, 1, "Vertical mouse speed (Y): "},
    {1031, 1042, 60, 170, 1, 60, 0, "Smile angle (geometric): "},
    {1032, 1043, 2, 300, 1, 2, 0, "Recognition threshold (AI): "},
    {1036, 1046, 2, 40, 10, 0.2f, 1, "Quick click time, (sec): "},
    {1038, 1047, 2, 30, 10, 0.2f, 1, "Waiting: "},
    {1039, 1048, 2, 30, 10, 0.2f, 1, "1x click: "},
    {1037, 1049, 2, 30, 10, 0.2f, 1, "2x clicks: "},
    {1033, 1044, 1, 150, 100, 0.1f, 1, "Dwell displacement: "},
    {1050, 1051, 2, 100, 10, 0.2f, 1, "Time to dwell, (sec): "},
    {1034, 1045, 2, 50, 10, 0.2f, 1, "Dwell duration, (sec): "},
};

}  // namespace

CMainTab::CMainTab(const MessageSink& mainWindow, QWidget* parent)
    : QWidget(parent),
      speedHeading(headingLabel(1088, "Mouse speed", this)),
      longClickHeading(headingLabel(1092, "Long click timing, (sec)", this)),
      dwellHeading(headingLabel(1089, "Dwell parameters", this))
{
    // Must come before the layout code, which looks the sliders up in this list.
    for (const SliderDefinition& definition : mainSliders)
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
    // Takes up the spare height, so the rows stay together at the top.
    page->addStretch();
}

CMainTab::~CMainTab() = default;

OptionSlider& CMainTab::slider(int id) { return findSlider(sliders, id); }
