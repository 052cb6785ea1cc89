// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One SDL2 audio device opened with the click's own format; clips queue behind each other.

#include "platform/Platform.h"

#include <cstdint>
#include <vector>

class SdlAudio {
public:
    ~SdlAudio();
    bool open(const AudioFormat& format);
    bool queue(const std::vector<std::uint8_t>& pcm);

private:
    std::uint32_t device = 0;
    bool initialised = false;
};
