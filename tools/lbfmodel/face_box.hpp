// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>

#include <optional>
#include <string>
#include <vector>

namespace lbfmodel {

using Shape = std::vector<cv::Point2f>;

// The face box the model is trained against: the Haar alt2 cascade run with the
// same settings the tracking engine uses, because LBF fits relative to that box.
class FaceBoxDetector {
public:
    explicit FaceBoxDetector(const std::string& cascadePath);
    std::vector<cv::Rect> detect(const cv::Mat& grey);

private:
    cv::CascadeClassifier cascade_;
};

// The acceptance rule of FacemarkLBF's training: the landmarks' extent at most
// 1.5 times the box and their centroid within half a box of the box centre.
bool boxFitsShape(const cv::Rect& box, const Shape& shape);

// The first of the boxes that fits the shape: the cascade can return more than
// one box, and the face may not be the first.
std::optional<cv::Rect> boxOfShape(const std::vector<cv::Rect>& boxes, const Shape& shape);

} // namespace lbfmodel
