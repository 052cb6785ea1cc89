// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A desktop that exists only in memory: records what the program does to it and lets
// tests play the user's part (physical mouse, message box answers, the passing of time).

#include "platform/Platform.h"

#include <deque>
#include <mutex>
#include <optional>

class VirtualPlatform : public Platform {
public:
    FileLocations fileLocations() override;
    std::string executablePath() override;
    void messageBox(const std::string& text, std::function<void()> afterClose = {}) override;
    std::int64_t ticks() override;
    ScreenSize desktopSize() override;
    ScreenPoint pointerPosition() override;
    void setPointerPosition(int x, int y) override;
    void sendMouseInput(const MouseInput& input) override;
    bool canInjectInput() override;
    bool startMouseObserver(std::function<void(const MouseActivity&)> callback) override;
    void stopMouseObserver() override;
    bool canWatchMouse() override;
    void postToUiThread(std::function<void()> fn) override;
    void dispatchEventsFor(int ms) override;
    void showPreviewFrame(const cv::Mat& bgr) override;
    void resizePreview(int width, int height) override;
    void destroyPreview() override;
    void setFollowerVisible(bool visible) override;
    void moveFollower(int x, int y) override;
    void paintFollower(const FollowerLook& look) override;
    bool openAudio(const AudioFormat& format) override;
    bool queueAudio(const std::vector<std::uint8_t>& pcm) override;
    bool launchProgram(const std::string& path) override;
    void openUrl(const std::string& url, std::function<void()> failed = {}) override;

    // Test controls.
    void advanceMs(std::int64_t ms);                                 // moves the clock on
    void playPhysicalMouse(MouseActivity::Kind kind, int x, int y);  // a user's own mouse
    void runPosted();                                                // runs the queued user-interface calls

    // What the program did; read by tests. Guarded by `lock` where threads write.
    std::mutex lock;
    // Where the data files, the cascades and config.xml are: a folder that never exists, so a
    // test that needs files must give its own temporary one.
    std::string folder = "/nonexistent/tevrona/";
    std::string exePath = "/nonexistent/tevrona/tevrona";
    std::vector<std::string> messages;
    std::int64_t clockTicks = 0;
    bool autoAdvanceOnDispatch = true;  // dispatchEventsFor moves the clock by its wait
    ScreenSize desktop{1920, 1080};
    ScreenPoint pointer;
    // Set: the program's moves reach only this much of the desktop from its top-left corner, as
    // when X keeps the pointer on monitors that do not fill the desktop's bounding rectangle.
    std::optional<ScreenSize> pointerReach;
    std::vector<ScreenPoint> pointerMoves;
    std::vector<MouseInput> injected;
    bool injectionAvailable = true;
    bool observerAvailable = true;
    bool mouseWatchable = true;  // false: a desktop that never shows the user's own mouse
    std::function<void(const MouseActivity&)> observer;
    std::deque<std::function<void()>> posted;
    int previewFrames = 0;
    ScreenSize previewSize;
    bool previewDestroyed = false;
    bool followerVisible = false;
    ScreenSize followerSize{70, 70};
    ScreenPoint followerPos;  // its top-left corner
    std::vector<FollowerLook> followerPaints;
    bool audioAvailable = true;
    bool audioOpen = false;
    AudioFormat audioFormat;
    std::vector<std::vector<std::uint8_t>> queuedAudio;
    bool launchSucceeds = true;
    std::vector<std::string> launched;
    bool browserAvailable = true;
    std::vector<std::string> openedUrls;
};
