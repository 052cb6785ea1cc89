/*
 * Opens a capture from a named source or a webcam number, and can run such an open on a detached
 * thread. That thread and its CameraAttempt share one State through a shared_ptr, so either may
 * end first. The caller waits with waitFor, then collects the capture with takeOpened.
 */
#include "CameraSource.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <thread>

bool openCameraSource(cv::VideoCapture& camera, const std::string& source)
{
    const bool isIndex =
        !source.empty() && std::all_of(source.begin(), source.end(), [](unsigned char c) { return std::isdigit(c); });
    // At most five digits are read as a number, so stoi cannot overflow: "0" is camera 0, while
    // "123456" is opened by name.
    if (isIndex && source.size() < 6)
        camera.open(std::stoi(source), cv::CAP_ANY);
    else
        camera.open(source, cv::CAP_ANY);
    if (camera.isOpened())
        return true;
    camera.release();
    return false;
}

bool openWebcam(cv::VideoCapture& camera, int index)
{
    // A node that opens may still give nothing: an infrared or broken camera.
    if (camera.open(index, cv::CAP_V4L2) && camera.grab())
        return true;
    camera.release();
    return false;
}

struct CameraAttempt::State {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool opened = false;
    cv::VideoCapture camera;
};

CameraAttempt::CameraAttempt(std::function<bool(cv::VideoCapture&)> open) : state(std::make_shared<State>())
{
    std::thread([state = state, open = std::move(open)] {
        cv::VideoCapture camera;
        const bool opened = open(camera);
        // The lock is taken only after the open has returned; holding it during a hanging open
        // would keep waitFor from returning at its limit.
        std::lock_guard guard(state->lock);
        state->camera = camera;
        state->opened = opened;
        state->done = true;
        state->finished.notify_all();
    }).detach();
}

bool CameraAttempt::waitFor(std::chrono::milliseconds time)
{
    std::unique_lock guard(state->lock);
    return state->finished.wait_for(guard, time, [this] { return state->done; });
}

bool CameraAttempt::takeOpened(cv::VideoCapture& camera)
{
    std::lock_guard guard(state->lock);
    if (!state->done || !state->opened)
        return false;
    // The capture's back-end is shared: this attempt's handle goes, the camera's stays.
    camera = state->camera;
    state->camera = cv::VideoCapture();
    return true;
}
