// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracking/Camera.h"

#include "platform/Platform.h"
#include "platform/VideoDevices.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {
// Long enough for a webcam to open and show its first picture.
constexpr auto openLimit = std::chrono::seconds(5);

// Opens the named source; false when it could not be opened (the capture is released).
bool openSource(cv::VideoCapture& capture, const std::string& source)
{
    const bool isIndex =
        !source.empty() && std::all_of(source.begin(), source.end(), [](unsigned char c) { return std::isdigit(c); });
    if (isIndex && source.size() < 6)
        capture.open(std::stoi(source), cv::CAP_ANY);
    else
        capture.open(source, cv::CAP_ANY);
    if (capture.isOpened())
        return true;
    capture.release();
    return false;
}

// Opens webcam N and reads a first frame from it; false when it does not open or gives no
// frame (the capture is released).
bool openWebcam(cv::VideoCapture& capture, int index)
{
    // A node that opens may still give nothing: an infrared or broken camera.
    if (capture.open(index, cv::CAP_V4L2) && capture.grab())
        return true;
    capture.release();
    return false;
}

// One open on a thread of its own. An attempt given up on finishes in the background and
// releases what it opened.
class Attempt {
public:
    explicit Attempt(std::function<bool(cv::VideoCapture&)> open) : state(std::make_shared<State>())
    {
        std::thread([state = state, open = std::move(open)] {
            cv::VideoCapture capture;
            const bool opened = open(capture);
            std::lock_guard guard(state->lock);
            state->capture = capture;
            state->opened = opened;
            state->done = true;
            state->finished.notify_all();
        }).detach();
    }

    // True once the open has finished, waiting for it up to this long.
    bool waitFor(std::chrono::milliseconds time)
    {
        std::unique_lock guard(state->lock);
        return state->finished.wait_for(guard, time, [this] { return state->done; });
    }

    // After a finished attempt: whether it opened; capture then holds what it opened.
    bool takeOpened(cv::VideoCapture& capture)
    {
        std::lock_guard guard(state->lock);
        if (!state->done || !state->opened)
            return false;
        // The capture's back-end is shared: this attempt's handle goes, the camera's stays.
        capture = state->capture;
        state->capture = cv::VideoCapture();
        return true;
    }

private:
    struct State {
        std::mutex lock;
        std::condition_variable finished;
        bool done = false;
        bool opened = false;
        cv::VideoCapture capture;
    };
    std::shared_ptr<State> state;
};
}  // namespace

Camera::Outcome Camera::open(const std::optional<std::string>& source, Platform& platform,
                             const std::atomic<bool>& keepTrying)
{
    if (source) {
        const std::string named = *source;
        return openInBackground([named](cv::VideoCapture& capture) { return openSource(capture, named); }, platform,
                                keepTrying)
                   ? Outcome::Opened
                   : Outcome::Missing;
    }
    Outcome outcome = Outcome::Missing;
    for (const VideoDevice& device : videoCaptureDevices()) {
        // A webcam the user may not open says more than one that is busy.
        if (device.access == VideoDevice::Access::Denied) {
            outcome = Outcome::Denied;
            continue;
        }
        if (device.access == VideoDevice::Access::Busy) {
            if (outcome != Outcome::Denied)
                outcome = Outcome::Busy;
            continue;
        }
        const int index = device.index;
        if (openInBackground([index](cv::VideoCapture& capture) { return openWebcam(capture, index); }, platform,
                             keepTrying))
            return Outcome::Opened;
        if (!keepTrying)
            break;
    }
    return outcome;
}

bool Camera::openNow(const std::string& source, int apiPreference) { return capture.open(source, apiPreference); }

bool Camera::openInBackground(std::function<bool(cv::VideoCapture&)> openOn, Platform& platform,
                              const std::atomic<bool>& keepTrying)
{
    Attempt attempt(std::move(openOn));
    const auto deadline = std::chrono::steady_clock::now() + openLimit;
    // The window keeps answering meanwhile; closing it gives the attempt up.
    while (!attempt.waitFor(std::chrono::milliseconds(20))) {
        if (!keepTrying || std::chrono::steady_clock::now() >= deadline)
            return false;
        platform.dispatchEventsFor(20);
    }
    return attempt.takeOpened(capture);
}
