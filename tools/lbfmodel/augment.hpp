// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "placement.hpp"

#include <opencv2/core.hpp>

namespace lbfmodel {

// Webcam-like variety for one training copy of a face: size, roll and shift.
Placement randomPlacement(cv::RNG& rng);

// Exposure, gamma, focus and sensor noise of a webcam.
void disturbPhotometry(cv::Mat& grey, cv::RNG& rng);

void addCameraNoise(cv::Mat& grey, double sigma, cv::RNG& rng);

// A detector box moved and resized by up to the given fraction of its width,
// so the model tolerates the wobble of the cascade from frame to frame.
cv::Rect jitterBox(const cv::Rect& box, double fraction, cv::RNG& rng);

} // namespace lbfmodel
