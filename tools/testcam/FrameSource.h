// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures a test camera shows: a video file played forward in camera time, looping at
// its end as a webcam never stops, or the newest frame of a live frame file; and the packing of
// a picture into a V4L2 pixel format.

#include "LiveFrame.h"

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct VideoInfo {
    int width = 0;
    int height = 0;
    int frameCount = 0;
    double fps = 0;
};

// Size, length and rate of a video; all zero when it cannot be read. A live frame file has one
// frame and no rate of its own.
VideoInfo probeVideo(const std::string& path);

class FrameSource {
public:
    FrameSource(std::string path, int frameCount);
    // The picture of camera frame k (k never falls); empty when the video cannot be read.
    const cv::Mat& frame(long k);

private:
    std::string path;
    int frameCount;
    cv::VideoCapture video;
    long decoded = -1;  // index within the video of the frame decoded last
    cv::Mat current;
    std::optional<LiveFrameFile> live;
};

// Packs a BGR picture into a buffer as YUYV (BT.601, limited range, as cameras send it) or
// as a JPEG (MJPG); returns the bytes used, 0 when it does not fit.
size_t packFrame(const cv::Mat& bgr, uint32_t pixelFormat, uint8_t* out, size_t capacity);
