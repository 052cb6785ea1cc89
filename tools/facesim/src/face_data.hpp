// SPDX-License-Identifier: GPL-3.0-or-later
// A face as the renderer needs it: the cropped photo, its landmarks and where the head is.
#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace facesim::detail {

struct FaceData {
  std::string name;
  std::string photo;
  cv::Mat3b image;                      // the crop of the photo
  std::vector<cv::Point2f> landmarks;   // 68 points, crop pixels
  cv::Mat1f alpha;                      // 1 on the head, fading to 0 around it and at the crop's edges
};

// Face files of the face folder, sorted by name.
std::vector<std::string> faceFiles();

// Reads a face file; with `withImage` also loads the photo and builds the head mask.
// Throws std::runtime_error naming the file or photo that failed.
FaceData loadFace(const std::string& path, bool withImage);

}  // namespace facesim::detail
