// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoakPlatform.h"

#include <chrono>
#include <iostream>

void SoakPlatform::messageBox(const std::string& text, std::function<void()> afterClose)
{
    ++messageCount;
    std::cerr << "message box: " << text << std::endl;
    // There is no window to wait for, so the callback runs at once on the caller's thread. Calling
    // an empty std::function would throw.
    if (afterClose)
        afterClose();
}

std::int64_t SoakPlatform::ticks()
{
    using Tick = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    // One tick is 100 ns, so a second is 10,000,000 ticks; the steady clock never runs backwards.
    return std::chrono::duration_cast<Tick>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SoakPlatform::setPointerPosition(int x, int y)
{
    std::lock_guard guard(lock);
    pointer = {x, y};
}

void SoakPlatform::sendMouseInput(const MouseInput& input)
{
    // Releases are not counted, so a press and its release add one.
    if (input.button == MouseButtonEvent::LeftPress || input.button == MouseButtonEvent::RightPress)
        ++clickEvents;
}

void SoakPlatform::paintFollower(const FollowerLook&) {}

bool SoakPlatform::queueAudio(const std::vector<std::uint8_t>&)
{
    ++soundsQueued;
    return audioOpen;
}
