// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures a test camera shows: a video file played forward in camera time, looping at
// its end as a webcam never stops, and the packing of a picture into a V4L2 pixel format.

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

struct VideoInfo {
    int width = 0;
    int height = 0;
    int frameCount = 0;
    double fps = 0;
};

// Size, length and rate of a video; all zero when it cannot be read.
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
};

// Packs a BGR picture into a buffer as YUYV (BT.601, limited range, as cameras send it) or
// as a JPEG (MJPG); returns the bytes used, 0 when it does not fit.
size_t packFrame(const cv::Mat& bgr, uint32_t pixelFormat, uint8_t* out, size_t capacity);
