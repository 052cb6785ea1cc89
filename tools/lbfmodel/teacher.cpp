// SPDX-License-Identifier: GPL-3.0-or-later
#include "teacher.hpp"

#include <opencv2/imgproc.hpp>

#include <dlib/serialize.h>

#include <algorithm>
#include <cstring>

namespace lbfmodel {

Teacher::Teacher(const std::string& predictorPath) : detector_(dlib::get_frontal_face_detector())
{
    dlib::deserialize(predictorPath) >> predictor_;
}

std::vector<Shape> Teacher::label(const cv::Mat& greyPhoto)
{
    // The border lets the detector find faces that fill a small chip, and the
    // doubling lets it find faces smaller than its 80-pixel window.
    const int pad = std::min(greyPhoto.cols, greyPhoto.rows) / 4;
    const double zoom = 2.0;
    cv::Mat padded, zoomed;
    cv::copyMakeBorder(greyPhoto, padded, pad, pad, pad, pad, cv::BORDER_REPLICATE);
    cv::resize(padded, zoomed, cv::Size(), zoom, zoom, cv::INTER_LINEAR);

    dlib::array2d<unsigned char> image(zoomed.rows, zoomed.cols);
    for (int y = 0; y < zoomed.rows; ++y)
        std::memcpy(&image[y][0], zoomed.ptr(y), zoomed.cols);

    std::vector<Shape> shapes;
    for (const dlib::rectangle& face : detector_(image)) {
        const dlib::full_object_detection parts = predictor_(image, face);
        if (parts.num_parts() != 68)
            continue;
        Shape shape;
        for (unsigned long i = 0; i < parts.num_parts(); ++i)
            shape.emplace_back(static_cast<float>(parts.part(i).x() / zoom - pad),
                               static_cast<float>(parts.part(i).y() / zoom - pad));
        shapes.push_back(shape);
    }
    return shapes;
}

}  // namespace lbfmodel
