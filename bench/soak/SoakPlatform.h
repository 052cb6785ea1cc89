// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The in-memory desktop without its records (a run of hours keeps only the latest state, so
// that the process's own growth is the engine's) and with the real clock, so that dwell and
// smile times pass as the camera's frames do.

#include "platform/VirtualPlatform.h"

#include <atomic>

class SoakPlatform : public VirtualPlatform {
public:
    void messageBox(const std::string& text, std::function<void()> afterClose = {}) override;
    std::int64_t ticks() override;
    void setPointerPosition(int x, int y) override;
    void sendMouseInput(const MouseInput& input) override;
    void paintFollower(const FollowerLook& look) override;
    bool queueAudio(const std::vector<std::uint8_t>& pcm) override;

    std::atomic<long> messageCount{0};
    std::atomic<long> clickEvents{0};  // injected button downs
    std::atomic<long> soundsQueued{0};
};
