// SPDX-License-Identifier: GPL-3.0-or-later
// click.wav through the click sound's set-up: the RIFF chunk search and the WAVE reading.
#include "FuzzFiles.h"
#include "actuation/MouseDialog.h"
#include "platform/VirtualPlatform.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    writeFuzzFile("click.wav", data, size);
    VirtualPlatform platform;
    platform.folder = fuzzFolder();
    MouseDialog dialog(platform);
    dialog.loadClickSound();
    // Whatever the header claims, the samples come from the file.
    if (dialog.audioReady && dialog.soundBuffer.size() > size)
        std::abort();
    if (dialog.audioReady)
        dialog.playClickSound();
    return 0;
}
