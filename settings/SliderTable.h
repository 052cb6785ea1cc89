#pragma once
// The sliders of the two options pages: what each shows and which values it can store.
// The configuration reader bounds stored values by the same table.

#include <span>

struct SliderDefinition {
    int id;            // slider control id, sent as wParam
    int labelId;       // value label control id
    int minimum;       // range of positions
    int maximum;
    float divisor;     // value = position / divisor; 1 for whole numbers
    float lowest;      // smallest value stored
    int precision;     // digits after the point
    const char* prefix;  // built-in label prefix
};

std::span<const SliderDefinition> mainPageSliders();
std::span<const SliderDefinition> advancedPageSliders();

// The values slider id can store: lowest up to maximum / divisor.
struct SliderRange {
    double lowest;
    double highest;
};
SliderRange sliderRange(int id);
