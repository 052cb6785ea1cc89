// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The camera the engine reads: the first webcam that gives frames, or a source named with
// --camera (a camera index, a video file, or an image sequence such as "frames/%04d.png").
// It lists the webcams, opens one within a time limit, reads frames and lets the camera go.
// User-interface thread only.

#include <opencv2/videoio.hpp>

#include <atomic>
#include <functional>
#include <optional>
#include <string>

class Platform;

class Camera {
public:
    enum class Outcome { Opened, Missing, Busy, Denied };

    // Opens the named source, else the first webcam that gives frames, in the order of their
    // numbers. An open may never return (a pipe nobody writes to, a webcam that hangs): each
    // runs on a thread of its own and is given up after a time limit, while the user-interface
    // events are dispatched; keepTrying turning false gives the opening up.
    Outcome open(const std::optional<std::string>& source, Platform& platform, const std::atomic<bool>& keepTrying);
    // Opens a source at once, on this thread, with the OpenCV back-end named (tests and benches).
    bool openNow(const std::string& source, int apiPreference);

    bool isOpened() const { return capture.isOpened(); }
    // The next frame; empty when the camera gave none.
    void read(cv::Mat& frame) { capture.read(frame); }
    // The frame size the source reports; 0 where it does not say.
    double frameWidth() const { return capture.get(cv::CAP_PROP_FRAME_WIDTH); }
    double frameHeight() const { return capture.get(cv::CAP_PROP_FRAME_HEIGHT); }
    void release() { capture.release(); }

private:
    // One open on a thread of its own, waited for within the limit; true when it opened.
    bool openInBackground(std::function<bool(cv::VideoCapture&)> openOn, Platform& platform,
                          const std::atomic<bool>& keepTrying);

    cv::VideoCapture capture;
};
