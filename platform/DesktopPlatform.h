// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real desktop: X11 for the screen and mouse observation, the chosen pointer output for
// the pointer and injection, Qt for dialogs, windows and the event loop, SDL2 for sound.

#include "platform/Platform.h"
#include "platform/PointerBackend.h"
#include "platform/PreviewSink.h"
#include "platform/UnminimisedWindows.h"

#include <QObject>
#include <QPointer>
#include <deque>
#include <memory>
#include <optional>
#include <string>

class FollowerWidget;
class QMessageBox;
class MouseObserver;
class PointerOutput;
class PortalPointer;
class SdlAudio;
class X11Pointer;

class DesktopPlatform : public Platform {
public:
    explicit DesktopPlatform(PointerBackend backend = PointerBackend::X11);
    ~DesktopPlatform() override;

    FileLocations fileLocations() override;
    std::string executablePath() override;
    static std::string ownExecutablePath();  // before a platform exists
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

    // Asks the desktop for its pointer where the user must consent first (the portal), waiting
    // for the answer. Nothing when the pointer can be moved, else the sentence for the user.
    std::optional<std::string> connectPointer();
    // Runs on the user-interface thread when the desktop takes the pointer back.
    std::function<void()> pointerLost;

    // Runs the user-interface events until every message box has been answered: for the
    // boxes of the last moments of the program (its settings not saved, a second instance).
    void waitForMessageBoxes();

    // The main window gives the view that shows the camera preview and the owner of message boxes.
    PreviewSink* previewSink = nullptr;
    QWidget* messageOwner = nullptr;
    // Cleared when the session has ended the program: no one is left to answer a message
    // box, so its text goes to stderr instead.
    bool interactive = true;

private:
    struct PendingMessage {
        std::string text;
        std::function<void()> afterClose;
    };
    void showNextMessage();
    std::unique_ptr<PointerOutput> makePortalPointer();

    std::deque<PendingMessage> pendingMessages;
    QPointer<QMessageBox> shownMessage;
    PointerBackend backend;
    std::unique_ptr<X11Pointer> screen;  // on X11 also the pointer output
    std::unique_ptr<PointerOutput> ownOutput;
    PortalPointer* portal = nullptr;  // ownOutput, when it is the portal's
    PointerOutput* pointer = nullptr;
    std::unique_ptr<MouseObserver> observer;
    std::unique_ptr<SdlAudio> audio;
    std::unique_ptr<FollowerWidget> follower;
    QObject uiThreadContext;  // lives on the user-interface thread; queued calls run there
    UnminimisedWindows unminimisedWindows;
};
