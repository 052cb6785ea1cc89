// SPDX-License-Identifier: GPL-3.0-or-later
#include "face_box.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace lbfmodel {

// Runs the face cascade and picks from its boxes the one that belongs to a known set of landmarks.
// A cascade that cannot be loaded throws here, so detect() always has one to work with.
FaceBoxDetector::FaceBoxDetector(const std::string& cascadePath)
{
    if (!cascade_.load(cascadePath))
        throw std::runtime_error("cannot load face cascade " + cascadePath);
}

std::vector<cv::Rect> FaceBoxDetector::detect(const cv::Mat& grey)
{
    std::vector<cv::Rect> faces;
    const int flags = cv::CASCADE_DO_CANNY_PRUNING | cv::CASCADE_FIND_BIGGEST_OBJECT;
    // Boxes under 65 pixels are not reported; the zero maximum size sets no upper limit.
    cascade_.detectMultiScale(grey, faces, 1.1, 5, flags, cv::Size(65, 65), cv::Size(0, 0));
    return faces;
}

bool boxFitsShape(const cv::Rect& box, const Shape& shape)
{
    // Starting from the first point requires a shape that is not empty.
    cv::Point2f low = shape.front(), high = shape.front(), centroid(0, 0);
    for (const cv::Point2f& p : shape) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        centroid += p;
    }
    // A 100 by 100 box at the origin accepts landmarks up to 150 pixels wide and high whose
    // centroid lies between 0 and 100 on both axes.
    centroid *= 1.0f / static_cast<float>(shape.size());
    // Integer halves as in the training code, so our count matches its decision.
    return high.x - low.x <= box.width * 1.5 && high.y - low.y <= box.height * 1.5
           && std::abs(centroid.x - (box.x + box.width / 2)) <= box.width / 2
           && std::abs(centroid.y - (box.y + box.height / 2)) <= box.height / 2;
}

std::optional<cv::Rect> boxOfShape(const std::vector<cv::Rect>& boxes, const Shape& shape)
{
    for (const cv::Rect& box : boxes)
        if (boxFitsShape(box, shape))
            return box;
    return std::nullopt;
}

}  // namespace lbfmodel
