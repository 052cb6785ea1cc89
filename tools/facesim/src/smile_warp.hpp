// SPDX-License-Identifier: GPL-3.0-or-later
// The smile: mouth landmarks moved up and outward, and the photo bent along with them by a
// piecewise affine warp over a triangulation of the landmarks.
#pragma once

#include <opencv2/core.hpp>

#include <vector>

namespace facesim::detail {

class SmileWarp {
 public:
  SmileWarp(const std::vector<cv::Point2f>& landmarks, cv::Size imageSize);

  // The 68 landmarks at smile `amount` (0 neutral … 1 broad).
  std::vector<cv::Point2f> smiled(float amount) const;

  // `image` bent so that the neutral landmarks land on `smiledLandmarks`.
  cv::Mat apply(const cv::Mat& image, const std::vector<cv::Point2f>& smiledLandmarks) const;

 private:
  std::vector<cv::Point2f> neutral_;  // landmarks, then fixed anchors on the image border
  std::vector<cv::Vec3i> triangles_;
  cv::Size size_;
};

}  // namespace facesim::detail
