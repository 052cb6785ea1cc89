// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the frames come from: the first webcam that gives frames, or a source named with
// --camera (a camera index, a video file, or an image sequence such as "frames/%04d.png").

#include <opencv2/videoio.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

// Opens the named source; false when it could not be opened (the capture is released).
bool openCameraSource(cv::VideoCapture& camera, const std::string& source);

// Opens webcam N and reads a first frame from it; false when it does not open or gives no
// frame (the capture is released).
bool openWebcam(cv::VideoCapture& camera, int index);

// One open on a thread of its own. An open may never return (a pipe nobody writes to, a
// webcam that hangs), so the caller waits for it with a limit; an attempt given up on
// finishes in the background and releases what it opened.
class CameraAttempt {
public:
    explicit CameraAttempt(std::function<bool(cv::VideoCapture&)> open);
    // True once the open has finished, waiting for it up to this long.
    bool waitFor(std::chrono::milliseconds time);
    // After a finished attempt: whether it opened; camera then holds what it opened.
    bool takeOpened(cv::VideoCapture& camera);

private:
    struct State;
    std::shared_ptr<State> state;
};
