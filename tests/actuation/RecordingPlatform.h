// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A virtual desktop that also keeps one timeline of what a click did: injected events (in
// words), queued sounds and calls to the main window, in the order they happened.

#include "actuation/MouseDialog.h"
#include "platform/VirtualPlatform.h"

#include <ostream>
#include <string>
#include <vector>

inline const char* buttonName(MouseButtonEvent change)
{
    switch (change) {
    case MouseButtonEvent::LeftPress: return "left press";
    case MouseButtonEvent::LeftRelease: return "left release";
    case MouseButtonEvent::RightPress: return "right press";
    case MouseButtonEvent::RightRelease: return "right release";
    }
    return "unknown button change";
}

// An injected event in words: "left press", "move to 960,540", "move to 960,540 + left press".
inline std::string describe(const MouseInput& input)
{
    std::string text;
    if (input.moveTo)
        text = "move to " + std::to_string(input.moveTo->x) + "," + std::to_string(input.moveTo->y);
    if (input.button)
        text += (text.empty() ? "" : " + ") + std::string(buttonName(*input.button));
    return text.empty() ? "nothing" : text;
}

// How GoogleTest shows an event in a failed check.
inline void PrintTo(const MouseInput& input, std::ostream* out) { *out << describe(input); }

struct RecordingPlatform : VirtualPlatform {
    std::vector<std::string> timeline;

    void sendMouseInput(const MouseInput& input) override
    {
        timeline.push_back(describe(input));
        VirtualPlatform::sendMouseInput(input);
    }
    bool queueAudio(const std::vector<std::uint8_t>& pcm) override
    {
        timeline.push_back("sound");
        return VirtualPlatform::queueAudio(pcm);
    }
};

// A main window that records the follower window's calls on the timeline and restores the
// left kind as the real one does.
class RecordingMainWindow : public MainWindowCalls {
public:
    RecordingMainWindow(RecordingPlatform& platform, MouseDialog& dialog) : platform(platform), dialog(dialog) {}

    void onOwnInput() override { platform.timeline.push_back("own input"); }
    void restoreLeftClick(bool doubleClick) override
    {
        platform.timeline.push_back("restore left click");
        dialog.clickType = doubleClick ? ClickType::Double : ClickType::Single;
    }
    void dragMainWindow(const PointerStep&) override { platform.timeline.push_back("drag main window"); }
    void dragOptionsWindow(const PointerStep&) override { platform.timeline.push_back("drag options window"); }

private:
    RecordingPlatform& platform;
    MouseDialog& dialog;
};

// A dialog whose sound is ready, without reading a file.
inline void makeSoundReady(MouseDialog& dialog, VirtualPlatform& platform)
{
    platform.openAudio(AudioFormat{});
    dialog.soundBuffer = {1, 2, 3, 4};
    dialog.audioReady = true;
}
