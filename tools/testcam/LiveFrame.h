// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture handed live from a program that renders it to the test camera: one file, mapped by
// both, holding the newest frame under a sequence count (odd while a frame is being written),
// so the camera never shows half of one frame and half of the next, and neither side waits.
// A node plays it with TESTCAM_VIDEO<N>=live:FILE, at its own frame rate (fps=, 30 by default).

#include <opencv2/core.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

class LiveFrameFile {
public:
    // The writer's side: creates (or replaces) the file for frames of this size.
    static LiveFrameFile create(const std::filesystem::path& path, cv::Size size);
    // The reader's side; throws std::runtime_error when the file is missing or not a live frame.
    static LiveFrameFile open(const std::filesystem::path& path);
    ~LiveFrameFile();
    LiveFrameFile(LiveFrameFile&& other) noexcept;
    LiveFrameFile& operator=(LiveFrameFile&&) = delete;
    LiveFrameFile(const LiveFrameFile&) = delete;

    cv::Size size() const;
    // Puts a BGR picture of the file's size in place of the last one.
    void publish(const cv::Mat& bgr);
    // The newest picture (black before the first is published).
    void read(cv::Mat& bgr) const;

private:
    struct Header;
    LiveFrameFile(void* mapping, size_t length);
    Header* header() const;
    uint8_t* pixels() const;
    void* mapping;
    size_t length;
};

// The file of a "live:FILE" video name, or empty for an ordinary video.
std::string liveFramePath(const std::string& video);
