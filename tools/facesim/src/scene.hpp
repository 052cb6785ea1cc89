// What surrounds the face and what the camera adds to it.
#pragma once

#include <opencv2/core.hpp>

namespace facesim::detail {

// A room-like backdrop: a shaded wall with shelves, frames and boxes, slightly out of focus,
// so corner searches find texture outside the face. The same seed gives the same picture.
cv::Mat3b makeBackground(cv::Size size, unsigned seed);

// Sensor look: slight blur, per-pixel noise that differs every frame, optional gain drift.
void addCameraEffects(cv::Mat3b& image, unsigned seed, int frameIndex, double seconds, bool noise,
                      bool brightnessDrift);

}  // namespace facesim::detail
