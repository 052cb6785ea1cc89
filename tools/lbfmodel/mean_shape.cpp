// SPDX-License-Identifier: GPL-3.0-or-later
#include "mean_shape.hpp"

#include <stdexcept>

namespace lbfmodel {

// Reads the mean shape out of a model file and maps it from box-relative to pixel coordinates.
cv::Mat readMeanShape(const std::string& modelPath)
{
    cv::Mat meanShape;
    cv::FileStorage(modelPath, cv::FileStorage::READ)["regressor_meanshape"] >> meanShape;
    // at<double>(i, 0) and (i, 1) later rely on this size and type; a missing entry leaves the
    // matrix empty and also throws.
    if (meanShape.rows != 68 || meanShape.cols != 2 || meanShape.type() != CV_64F)
        throw std::runtime_error("no 68-point mean shape in " + modelPath);
    return meanShape;
}

Shape meanShapeInBox(const cv::Mat& meanShape, const cv::Rect& box)
{
    const double halfWidth = box.width / 2.0, halfHeight = box.height / 2.0;
    Shape shape;
    // For a box at x 100 and 200 wide, -1 maps to 100, 0 to 200 and 0.5 to 250.
    for (int i = 0; i < meanShape.rows; ++i)
        shape.emplace_back(static_cast<float>(box.x + halfWidth + meanShape.at<double>(i, 0) * halfWidth),
                           static_cast<float>(box.y + halfHeight + meanShape.at<double>(i, 1) * halfHeight));
    return shape;
}

}  // namespace lbfmodel
