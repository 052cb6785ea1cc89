// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "face_box.hpp"

#include <opencv2/core.hpp>

namespace lbfmodel {

// Where a labelled face lands in a new grey image: its jaw width in pixels,
// its roll after levelling the eyes, and its centre's offset from the canvas centre.
struct Placement {
    double faceWidth = 150;
    double rollDegrees = 0;
    cv::Point2d offset{0, 0};
    cv::Size canvas{640, 480};
};

struct FaceImage {
    cv::Mat grey;
    Shape shape;
};

// Warps the photo so the face sits as the placement says; the landmarks follow.
FaceImage placeFace(const cv::Mat& greyPhoto, const Shape& shape, const Placement& placement);

} // namespace lbfmodel
