// SPDX-License-Identifier: GPL-3.0-or-later
// Turning a photographed face in depth: its 68 landmarks get the depths of an average adult
// face, are turned about the head's axes and projected again through the camera that took
// the photo, so that no turn gives the photo's own landmarks back.
#pragma once

#include <opencv2/core.hpp>

#include <vector>

namespace facesim::detail {

struct TurnedFace {
    std::vector<cv::Point2f> landmarks;  // where the photo's landmarks appear after the turn
    std::vector<float> nearness;         // per landmark, larger is nearer the camera
};

// `landmarks`: the 68 points in photo pixels. Yaw turns the face towards the picture's right,
// pitch tilts the chin down, both in degrees about axes through the face's centre at the
// depth of the jaw's ends (near the ears).
TurnedFace turnHead(const std::vector<cv::Point2f>& landmarks, double yawDeg, double pitchDeg);

// The camera's distance from the head's axes, in jaw widths: a webcam on a screen about
// 60 cm from a face whose jaw is 14 cm wide.
constexpr double cameraDistanceInJawWidths = 60.0 / 14.0;

}  // namespace facesim::detail
