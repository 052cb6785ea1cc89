// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "face_box.hpp"

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>

#include <string>
#include <vector>

namespace lbfmodel {

// dlib's face detector and 68-point predictor: the labels the model learns.
class Teacher {
public:
    explicit Teacher(const std::string& predictorPath);
    // Every face found in the photo, its 68 points in photo coordinates.
    std::vector<Shape> label(const cv::Mat& greyPhoto);

private:
    dlib::frontal_face_detector detector_;
    dlib::shape_predictor predictor_;
};

} // namespace lbfmodel
