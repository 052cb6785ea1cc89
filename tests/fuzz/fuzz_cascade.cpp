// SPDX-License-Identifier: GPL-3.0-or-later
// A cascade file through the cascade loader; a cascade it accepts must scan a frame.
#include "FuzzFiles.h"
#include "tracking/ModelFiles.h"

#include <opencv2/core.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    writeFuzzFile("cascade.xml", data, size);
    cv::CascadeClassifier cascade;
    if (!loadCascade(cascade, fuzzFolder() + "cascade.xml"))
        return 0;
    cv::Mat image(64, 64, CV_8UC1);
    cv::randu(image, 0, 255);
    std::vector<cv::Rect> found;
    cascade.detectMultiScale(image, found, 1.2, 3, 0, cv::Size(20, 20));
    return 0;
}
