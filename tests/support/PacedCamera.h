// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A camera that delivers its frames in real time, as a webcam does: a named pipe carrying a
// YUV4MPEG2 stream, which tevrona opens like a video file (--camera PATH). The pipe holds
// less than one frame, so a frame's write ends when the program has read it: the times
// recorded here are the times the program took each frame. Like a webcam, it does not wait
// for a slow reader: frames that fell due meanwhile are dropped, so the scene runs on the
// wall clock whatever the program's speed.

#include <opencv2/core.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class PacedCamera {
public:
    using Clock = std::chrono::steady_clock;
    // frame(i) gives the BGR picture of frame i (all the same size), asked for in rising order
    // with gaps where frames are dropped; frameCount frames, then the end.
    PacedCamera(const std::filesystem::path& pipe, std::function<cv::Mat(int)> frame, int frameCount,
                double fps = 30.0);
    ~PacedCamera();
    PacedCamera(const PacedCamera&) = delete;
    PacedCamera& operator=(const PacedCamera&) = delete;

    std::string path() const { return pipePath.string(); }
    struct Taken {
        int frame;
        Clock::time_point at;
    };
    // The frames the program has read so far, and when it finished reading each.
    std::vector<Taken> takenAt() const;

private:
    void run();
    std::filesystem::path pipePath;
    std::function<cv::Mat(int)> frame;
    int frameCount;
    double fps;
    std::atomic<bool> stopping{false};
    mutable std::mutex lock;
    std::vector<Taken> taken;
    std::thread writer;
};
