// SPDX-License-Identifier: GPL-3.0-or-later
// What surrounds the face and what the camera adds to it.
#pragma once

#include <opencv2/core.hpp>

#include <vector>

namespace facesim::detail {

// A room-like backdrop: a shaded wall with shelves, frames and boxes, slightly out of focus,
// so corner searches find texture outside the face. The same seed gives the same picture.
cv::Mat3b makeBackground(cv::Size size, unsigned seed);

// A flat grey wall: nothing for a corner search but the camera's noise.
cv::Mat3b makePlainWall(cv::Size size);

// Sensor look: slight blur, per-pixel noise that differs every frame, optional gain drift.
class CameraLook {
 public:
  CameraLook(cv::Size size, unsigned seed, bool noise, bool brightnessDrift);
  void apply(cv::Mat3b& image, int frameIndex, double seconds) const;

 private:
  // Drawing fresh Gaussian noise costs more than the rest of a frame; each frame instead takes
  // a window at a frame-dependent place in one of a few larger noise fields.
  std::vector<cv::Mat> grain_;
  unsigned seed_;
  bool brightnessDrift_;
};

}  // namespace facesim::detail
