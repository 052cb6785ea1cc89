// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "face_box.hpp"

#include <opencv2/core.hpp>

#include <string>

namespace lbfmodel {

// The model's mean shape as stored in an lbfmodel.yaml: relative to the face
// box, -1..1 across it. It is where a fit starts, so it is the baseline to beat.
cv::Mat readMeanShape(const std::string& modelPath);

Shape meanShapeInBox(const cv::Mat& meanShape, const cv::Rect& box);

} // namespace lbfmodel
