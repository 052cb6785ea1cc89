// SPDX-License-Identifier: GPL-3.0-or-later
#include "head_turn.hpp"

#include <array>
#include <cmath>

namespace facesim::detail {

namespace {

// How far each landmark stands in front of the jaw's ends, in centimetres on an adult face
// whose jaw points 0 and 16 are 14 cm apart (round figures of published mean head shapes:
// the nose tip about 11 cm in front of the ear plane, the eyes about 4 cm behind it).
constexpr double referenceJawCm = 14.0;
constexpr std::array<double, 68> depthCm{
    0.0, 0.3, 1.0,  2.0,  3.5, 5.0, 6.5, 7.5, 8.0, 7.5, 6.5, 5.0, 3.5, 2.0, 1.0, 0.3, 0.0,  // jaw
    5.5, 7.0, 8.0,  8.5,  8.8, 8.8, 8.5, 8.0, 7.0, 5.5,                                     // brows
    8.5, 9.2, 10.0, 11.0,                                                                   // nose ridge
    8.5, 9.2, 9.6,  9.2,  8.5,                                                              // nostrils
    6.0, 7.0, 7.0,  6.8,  6.8, 6.8,                                                         // right eye
    6.8, 7.0, 7.0,  6.0,  6.8, 6.8,                                                         // left eye
    7.8, 8.6, 9.1,  9.3,  9.1, 8.6, 7.8, 8.6, 9.0, 9.1, 9.0, 8.6,                           // outer lips
    7.9, 8.7, 9.0,  8.7,  7.9, 8.6, 8.8, 8.6,                                               // inner lips
};

}  // namespace

TurnedFace turnHead(const std::vector<cv::Point2f>& landmarks, double yawDeg, double pitchDeg)
{
    const double jaw = cv::norm(landmarks[16] - landmarks[0]);
    const double pixelsPerCm = jaw / referenceJawCm;
    const double distance = cameraDistanceInJawWidths * jaw;
    cv::Point2d centre(0, 0);
    for (const cv::Point2f& p : landmarks)
        centre += cv::Point2d(p);
    centre *= 1.0 / landmarks.size();

    const double yaw = yawDeg * CV_PI / 180, pitch = pitchDeg * CV_PI / 180;
    // Yaw about the vertical axis, then pitch about the horizontal one; z points at the camera.
    const cv::Matx33d turn =
        cv::Matx33d(1, 0, 0, 0, std::cos(pitch), std::sin(pitch), 0, -std::sin(pitch), std::cos(pitch))
        * cv::Matx33d(std::cos(yaw), 0, std::sin(yaw), 0, 1, 0, -std::sin(yaw), 0, std::cos(yaw));
    TurnedFace out;
    for (size_t k = 0; k < landmarks.size(); ++k) {
        const double z = depthCm[k] * pixelsPerCm;
        // The photo is a perspective view: a nearer point shows larger than it is.
        const double shrink = (distance - z) / distance;
        const cv::Vec3d point((landmarks[k].x - centre.x) * shrink, (landmarks[k].y - centre.y) * shrink, z);
        const cv::Vec3d turned = turn * point;
        const double grow = distance / (distance - turned[2]);
        out.landmarks.emplace_back(static_cast<float>(centre.x + turned[0] * grow),
                                   static_cast<float>(centre.y + turned[1] * grow));
        out.nearness.push_back(static_cast<float>(turned[2]));
    }
    return out;
}

}  // namespace facesim::detail
