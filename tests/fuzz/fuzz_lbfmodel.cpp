// SPDX-License-Identifier: GPL-3.0-or-later
// lbfmodel.yaml through the landmark model loader; a model it accepts must fit a face
// without reading outside its data.
#include "FuzzFiles.h"
#include "tracking/ModelFiles.h"

#include <opencv2/core.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    writeFuzzFile("lbfmodel.yaml", data, size);
    const auto model = loadLandmarkModel(fuzzFolder() + "lbfmodel.yaml");
    if (!model)
        return 0;
    cv::Mat image(120, 160, CV_8UC1);
    cv::randu(image, 0, 255);
    std::vector<std::vector<cv::Point2f>> landmarks;
    model->fit(image, std::vector<cv::Rect>{{40, 20, 80, 80}}, landmarks);
    return 0;
}
