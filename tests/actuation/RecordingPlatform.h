#pragma once
// A virtual desktop that also keeps one timeline of what a click did: injected events,
// queued sounds and messages to the main window, in the order they happened.

#include "MouseDialog.h"
#include "VirtualPlatform.h"

#include <cstdio>
#include <string>
#include <vector>

struct RecordingPlatform : VirtualPlatform {
    std::vector<std::string> timeline;

    void sendMouseEvent(unsigned flags, int dx, int dy) override
    {
        timeline.push_back(hex("event", flags));
        VirtualPlatform::sendMouseEvent(flags, dx, dy);
    }
    bool queueAudio(const std::vector<std::uint8_t>& pcm) override
    {
        timeline.push_back("sound");
        return VirtualPlatform::queueAudio(pcm);
    }
    // A main window that records its messages and restores the left kind as the real one does.
    MessageSink mainWindowFor(MouseDialog& dialog)
    {
        return [this, &dialog](unsigned message, std::uintptr_t) {
            timeline.push_back(hex("message", message));
            if (message == WM_APP_RESTORE_CLICK)
                dialog.clickType = dialog.leftClickDouble ? ClickType::Double : ClickType::Single;
        };
    }
    static std::string hex(const char* what, unsigned value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%s %#x", what, value);
        return text;
    }
};

// A dialog whose sound is ready, without reading a file.
inline void makeSoundReady(MouseDialog& dialog, VirtualPlatform& platform)
{
    platform.openAudio(AudioFormat{});
    dialog.soundBuffer = {1, 2, 3, 4};
    dialog.audioReady = true;
}
