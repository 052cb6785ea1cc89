// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement.hpp"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace lbfmodel {

// Builds one affine warp from the landmarks and applies it to photo and points alike, so the
// labels stay on the face.
FaceImage placeFace(const cv::Mat& greyPhoto, const Shape& shape, const Placement& placement)
{
    cv::Point2f centre(0, 0);
    for (const cv::Point2f& p : shape)
        centre += p;
    centre *= 1.0f / static_cast<float>(shape.size());

    const cv::Point2f eyes = shape[45] - shape[36];
    const double eyeRoll = std::atan2(eyes.y, eyes.x) * 180.0 / CV_PI;
    // A jaw 300 pixels wide asked to be 150 gives a scale of 0.5.
    const double scale = placement.faceWidth / cv::norm(shape[16] - shape[0]);

    cv::Mat warp = cv::getRotationMatrix2D(centre, eyeRoll + placement.rollDegrees, scale);
    // The rotation leaves the centroid where it was, so adding this difference moves it to the
    // canvas centre plus the offset.
    warp.at<double>(0, 2) += placement.canvas.width / 2.0 + placement.offset.x - centre.x;
    warp.at<double>(1, 2) += placement.canvas.height / 2.0 + placement.offset.y - centre.y;

    FaceImage face;
    cv::warpAffine(greyPhoto, face.grey, warp, placement.canvas, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    cv::transform(shape, face.shape, warp);
    return face;
}

}  // namespace lbfmodel
