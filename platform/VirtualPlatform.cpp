// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/VirtualPlatform.h"

#include "platform/FollowerPlacement.h"

#include <algorithm>

// A platform held in memory: it records what the program asks for and answers from preset fields,
// without touching a real desktop. Time moves only when advanced, and posted functions wait in a
// queue until it is run. Mouse input, injected or physical, reaches the registered observer
// directly on the calling thread. One lock guards the clock, pointer, observer and queue.
FileLocations VirtualPlatform::fileLocations() { return {folder, folder, folder}; }
std::string VirtualPlatform::executablePath() { return exePath; }

// The virtual user answers every box at once.
void VirtualPlatform::messageBox(const std::string& text, std::function<void()> afterClose)
{
    // Recorded first, so the callback already finds the message in the list.
    messages.push_back(text);
    if (afterClose)
        afterClose();
}

std::int64_t VirtualPlatform::ticks()
{
    std::lock_guard guard(lock);
    return clockTicks;
}

ScreenSize VirtualPlatform::desktopSize() { return desktop; }

ScreenPoint VirtualPlatform::pointerPosition()
{
    std::lock_guard guard(lock);
    return pointer;
}

void VirtualPlatform::setPointerPosition(int x, int y)
{
    std::lock_guard guard(lock);
    // With a reach set, the pointer stops at its edge: for a width of 1920, x = 2500 becomes 1919.
    // The move list stores the clamped point.
    if (pointerReach) {
        x = std::clamp(x, 0, pointerReach->width - 1);
        y = std::clamp(y, 0, pointerReach->height - 1);
    }
    pointer = {x, y};
    pointerMoves.push_back(pointer);
}

bool VirtualPlatform::canInjectInput() { return injectionAvailable; }

void VirtualPlatform::sendMouseInput(const MouseInput& input)
{
    std::function<void(const MouseActivity&)> notify;
    {
        std::lock_guard guard(lock);
        injected.push_back(input);
        // Copied under the lock and called after it is released, so the observer can call methods
        // that take the same lock.
        notify = observer;
    }
    // Our own injection is seen by the observer too, marked as injected.
    if (!notify)
        return;
    auto report = [&](MouseActivity::Kind kind) { notify(MouseActivity{kind, true}); };
    // One input can give two reports, the move before the button.
    if (input.moveTo)
        report(MouseActivity::Kind::Move);
    if (input.button == MouseButtonEvent::LeftPress)
        report(MouseActivity::Kind::LeftDown);
    else if (input.button == MouseButtonEvent::LeftRelease)
        report(MouseActivity::Kind::LeftUp);
    else if (input.button)
        report(MouseActivity::Kind::OtherButton);
}

bool VirtualPlatform::canWatchMouse() { return mouseWatchable; }

bool VirtualPlatform::startMouseObserver(std::function<void(const MouseActivity&)> callback)
{
    if (!observerAvailable || !mouseWatchable)
        return false;
    std::lock_guard guard(lock);
    observer = std::move(callback);
    return true;
}

void VirtualPlatform::stopMouseObserver()
{
    std::lock_guard guard(lock);
    observer = nullptr;
}

void VirtualPlatform::postToUiThread(std::function<void()> fn)
{
    std::lock_guard guard(lock);
    posted.push_back(std::move(fn));
}

// Functions run one at a time in posting order, with the lock released so that they can post more.
// Those run in the same call, which returns once the queue is empty.
void VirtualPlatform::runPosted()
{
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard guard(lock);
            if (posted.empty())
                return;
            fn = std::move(posted.front());
            posted.pop_front();
        }
        fn();
    }
}

void VirtualPlatform::dispatchEventsFor(int ms)
{
    // Posted functions run before the clock advances, so they still see the old time.
    runPosted();
    if (autoAdvanceOnDispatch)
        advanceMs(ms);
}

void VirtualPlatform::advanceMs(std::int64_t ms)
{
    std::lock_guard guard(lock);
    // There are 10000 ticks to a millisecond: 5 ms adds 50000.
    clockTicks += ms * 10000;
}

// Stands for the user's own hand: the event is marked as not injected, and the new position is
// neither clamped nor added to the move list.
void VirtualPlatform::playPhysicalMouse(MouseActivity::Kind kind, int x, int y)
{
    std::function<void(const MouseActivity&)> notify;
    {
        std::lock_guard guard(lock);
        pointer = {x, y};
        notify = observer;
    }
    if (notify)
        notify(MouseActivity{kind, false});
}

void VirtualPlatform::showPreviewFrame(const cv::Mat&) { ++previewFrames; }
void VirtualPlatform::resizePreview(int width, int height) { previewSize = {width, height}; }
void VirtualPlatform::destroyPreview() { previewDestroyed = true; }

void VirtualPlatform::setFollowerVisible(bool visible) { followerVisible = visible; }

void VirtualPlatform::moveFollower(int x, int y)
{
    std::lock_guard guard(lock);
    followerPos = followerBeside({x, y}, followerSize, desktop);
}

void VirtualPlatform::paintFollower(const FollowerLook& look) { followerPaints.push_back(look); }

bool VirtualPlatform::openAudio(const AudioFormat& format)
{
    // A refused open leaves the stored format and open state as they were.
    if (!audioAvailable)
        return false;
    audioOpen = true;
    audioFormat = format;
    return true;
}

bool VirtualPlatform::queueAudio(const std::vector<std::uint8_t>& pcm)
{
    if (!audioOpen)
        return false;
    queuedAudio.push_back(pcm);
    return true;
}

bool VirtualPlatform::launchProgram(const std::string& path)
{
    // The attempt is recorded even when the preset answer is failure.
    launched.push_back(path);
    return launchSucceeds;
}

// A URL is recorded only when a browser is available; otherwise the failure callback, if given,
// runs before this returns.
void VirtualPlatform::openUrl(const std::string& url, std::function<void()> failed)
{
    if (browserAvailable)
        openedUrls.push_back(url);
    else if (failed)
        failed();
}
