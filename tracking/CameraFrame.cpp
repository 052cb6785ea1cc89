// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracking/CameraFrame.h"

#include <opencv2/imgproc.hpp>

#include <optional>

namespace {

// The factor that brings a depth's range to 0..255; floating point pictures run from 0 to 1.
std::optional<double> scaleTo8Bit(int depth)
{
    switch (depth) {
    case CV_8U: return 1.0;
    // A full 65535 becomes 255, and 32768 comes to about 127.502, stored as 128.
    case CV_16U: return 255.0 / 65535.0;
    case CV_32F:
    case CV_64F: return 255.0;
    default: return std::nullopt;
    }
}

}  // namespace

bool toEngineFrame(cv::Mat& frame)
{
    const std::optional<double> scale = scaleTo8Bit(frame.depth());
    const int channels = frame.channels();
    // Refused before any conversion, so the caller's message can still name the frame's own
    // channels and depth.
    if (!scale || (channels != 1 && channels != 3 && channels != 4))
        return false;
    // Depth goes first, since cvtColor takes no 64-bit floating point; values beyond the range
    // saturate, so 1.2 gives 255.
    if (frame.depth() != CV_8U)
        frame.convertTo(frame, CV_8U, *scale);
    // Three channels are taken as BGR already.
    if (channels == 1)
        cv::cvtColor(frame, frame, cv::COLOR_GRAY2BGR);
    else if (channels == 4)
        cv::cvtColor(frame, frame, cv::COLOR_BGRA2BGR);
    return true;
}
