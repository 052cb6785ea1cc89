// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colours of the preview marks, in OpenCV's (blue, green, red) order.

#include <opencv2/core.hpp>

namespace overlay {
inline const cv::Scalar red{1, 4, 209};
inline const cv::Scalar orange{0, 79, 241};
inline const cv::Scalar green{50, 255, 50};
inline const cv::Scalar white{255, 255, 255};
}  // namespace overlay
