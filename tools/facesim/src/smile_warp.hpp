// SPDX-License-Identifier: GPL-3.0-or-later
// The smile: mouth landmarks moved up and outward, and the photo bent along with them (and with
// a turn of the head) by a piecewise affine warp over a triangulation of the landmarks.
#pragma once

#include <opencv2/core.hpp>

#include <vector>

namespace facesim::detail {

class SmileWarp {
 public:
  SmileWarp(const std::vector<cv::Point2f>& landmarks, cv::Size imageSize);

  // The 68 landmarks at smile `amount` (0 neutral … 1 broad).
  std::vector<cv::Point2f> smiled(float amount) const;

  // `image` (a photo or its mask) bent so that the neutral landmarks land on `landmarks`. Where
  // a turned head hides part of itself, triangles facing away are left out and nearer ones
  // (by `nearness` per landmark; empty when all are alike) cover farther ones.
  cv::Mat bend(const cv::Mat& image, const std::vector<cv::Point2f>& landmarks,
               const std::vector<float>& nearness = {}) const;

  // Teeth seen between lips parted by a smile.
  static void paintTeeth(cv::Mat& image, const std::vector<cv::Point2f>& landmarks);

 private:
  std::vector<cv::Point2f> neutral_;  // landmarks, then fixed anchors on the image border
  std::vector<cv::Vec3i> triangles_;
  cv::Size size_;
};

}  // namespace facesim::detail
