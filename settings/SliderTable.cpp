/*
 * Lists the positions and scaling of the sliders on both options pages and answers, for a control
 * id, which values that slider can store. A row's divisor turns a whole position into a value. The
 * lookup searches both pages through the views that the accessors hand out.
 */
#include "SliderTable.h"

#include <stdexcept>
#include <string>

namespace {

// lowest need not equal minimum / divisor: 1033 starts at position 1, which is 0.01, while its
// lowest is 0.1.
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

const SliderDefinition advancedSliders[] = {
    {1083, 1084, 2, 100, 10, 0.2f, 1, "Pause after touching a physical mouse: "},
    {1057, 1058, 1, 80, 100, 0.01f, 2, "Smoothing threshold: "},
    {1056, 1062, 10, 50, 10, 1.0f, 1, "Acceleration: "},
    {1060, 1063, 2, 100, 1, 2, 0, "Threshold (AI): "},
    {1080, 1079, 1, 10, 1, 1, 0, "Cells/width: "},
    {1077, 1075, 3, 15, 1, 3, 0, "Min marks: "},
    {1095, 1094, 1, 10, 1, 1, 0, "Face/frame: "},
};

}  // namespace

std::span<const SliderDefinition> mainPageSliders() { return mainSliders; }
std::span<const SliderDefinition> advancedPageSliders() { return advancedSliders; }

SliderRange sliderRange(int id)
{
    for (auto page : {mainPageSliders(), advancedPageSliders()}) {
        for (const SliderDefinition& slider : page) {
            // The main page is searched first. Id 1029 gives 60 / 10 = 6.0 as its highest value.
            if (slider.id == id)
                return {slider.lowest, slider.maximum / static_cast<double>(slider.divisor)};
        }
    }
    // An id in neither table is a mistake in the calling code, so it throws instead of returning a
    // made-up range.
    throw std::logic_error("no slider " + std::to_string(id));
}
