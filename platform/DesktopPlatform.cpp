// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopPlatform.h"

#include "platform/FollowerPlacement.h"
#include "platform/FollowerWidget.h"
#include "platform/MessageWindow.h"
#include "platform/MouseObserver.h"
#include "platform/PortalPointer.h"
#include "platform/SdlAudio.h"
#include "platform/UinputPointer.h"
#include "platform/WlrootsPointer.h"
#include "platform/X11Pointer.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

DesktopPlatform::DesktopPlatform(PointerBackend backend)
    : backend(backend), screen(std::make_unique<X11Pointer>()), audio(std::make_unique<SdlAudio>()),
      follower(std::make_unique<FollowerWidget>())
{
    // On Wayland our windows are on Xwayland, whose screen spans the compositor's layout.
    if (backend == PointerBackend::Wlroots)
        ownOutput = std::make_unique<WlrootsPointer>(screen->rootSize());
    else if (backend == PointerBackend::Uinput)
        ownOutput = std::make_unique<UinputPointer>(screen->rootSize());
    else if (backend == PointerBackend::Portal)
        ownOutput = makePortalPointer();
    pointer = ownOutput ? ownOutput.get() : screen.get();
    // A compositor places Xwayland's managed windows itself (sway centres floating ones), so
    // on Wayland the follower places itself beside the pointer, unmanaged.
    if (backend != PointerBackend::X11)
        follower->setWindowFlag(Qt::X11BypassWindowManagerHint);
}

DesktopPlatform::~DesktopPlatform() = default;

std::unique_ptr<PointerOutput> DesktopPlatform::makePortalPointer()
{
    const ScreenSize size = screen->rootSize();
    // Kept beside the settings: the permission the user gave once, where the portal keeps it.
    auto output =
        std::make_unique<PortalPointer>(ScreenPoint{size.width / 2, size.height / 2},
                                        std::filesystem::path(fileLocations().configFolder) / "remote-desktop-token");
    output->onClosed = [this] {
        if (pointerLost)
            pointerLost();
    };
    portal = output.get();
    return output;
}

std::optional<std::string> DesktopPlatform::connectPointer()
{
    // Long enough to read the desktop's dialog and answer it.
    return portal ? portal->start(std::chrono::minutes(2)) : std::nullopt;
}

std::string DesktopPlatform::executablePath() { return ownExecutablePath(); }

std::string DesktopPlatform::ownExecutablePath()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

FileLocations DesktopPlatform::fileLocations() { return locateFiles(executablePath()); }

void DesktopPlatform::messageBox(const std::string& text, std::function<void()> afterClose)
{
    // End-to-end tests read the texts from outside the process: one line per box, with its
    // line breaks written as "\n".
    if (const char* log = std::getenv("TEVRONA_MESSAGE_LOG")) {
        std::ofstream out(log, std::ios::app);
        for (const char c : text)
            out << (c == '\n' ? "\\n" : std::string(1, c));
        out << std::endl;
    }
    if (!interactive) {
        std::fprintf(stderr, "tevrona: %s\n", text.c_str());
        return;
    }
    pendingMessages.push_back({text, std::move(afterClose)});
    // Shown from the event loop, after the windows being set up now are on screen: a box
    // mapped before the main window would end up under it.
    if (pendingMessages.size() == 1 && !shownMessage)
        postToUiThread([this] { showNextMessage(); });
}

// A box blocks no event loop: the tracking run keeps moving the pointer with the head and
// keeps pausing for the hand, so the box's OK can be reached either way.
void DesktopPlatform::showNextMessage()
{
    if (pendingMessages.empty() || !interactive) {
        pendingMessages.clear();
        return;
    }
    QMessageBox* box = createMessageWindow(QString::fromStdString(pendingMessages.front().text), messageOwner);
    QObject::connect(box, &QDialog::finished, &uiThreadContext, [this] {
        std::function<void()> afterClose = std::move(pendingMessages.front().afterClose);
        pendingMessages.pop_front();
        shownMessage = nullptr;
        if (afterClose && interactive)
            afterClose();
        showNextMessage();
    });
    shownMessage = box;
    box->show();
    box->raise();  // without a window manager, a new window may open under the main window
}

void DesktopPlatform::waitForMessageBoxes()
{
    while (shownMessage || !pendingMessages.empty())
        dispatchEventsFor(50);
}

std::int64_t DesktopPlatform::ticks()
{
    using Tick = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    return std::chrono::duration_cast<Tick>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ScreenSize DesktopPlatform::desktopSize() { return screen->rootSize(); }

ScreenPoint DesktopPlatform::pointerPosition() { return pointer->position(); }
void DesktopPlatform::setPointerPosition(int x, int y) { pointer->moveTo(x, y); }
void DesktopPlatform::sendMouseInput(const MouseInput& input) { pointer->inject(input); }
bool DesktopPlatform::canInjectInput() { return pointer->injects(); }

// A Wayland client sees no other client's or device's input: Xwayland shows only the moves
// over its own windows, ours among them, and cannot tell them from the user's, so watching
// there would pause the head on our own toolbar. Nor does any compositor offer a client the
// input of other devices, and reading /dev/input needs the rights of a key logger. With
// uinput on X11 our own device would look like the user's mouse.
bool DesktopPlatform::canWatchMouse() { return backend == PointerBackend::X11; }

bool DesktopPlatform::startMouseObserver(std::function<void(const MouseActivity&)> callback)
{
    if (!canWatchMouse())
        return false;
    observer = std::make_unique<MouseObserver>(std::move(callback));
    if (!observer->started())
        observer.reset();
    return observer != nullptr;
}

void DesktopPlatform::stopMouseObserver() { observer.reset(); }

void DesktopPlatform::postToUiThread(std::function<void()> fn)
{
    QMetaObject::invokeMethod(&uiThreadContext, std::move(fn), Qt::QueuedConnection);
}

void DesktopPlatform::dispatchEventsFor(int ms)
{
    // processEvents with a time limit ignores WaitForMoreEvents, so a loop on it spins a core
    // for the whole wait; a nested loop sleeps until the next event or the deadline.
    QEventLoop wait;
    QTimer::singleShot(std::max(ms, 0), Qt::PreciseTimer, &wait, &QEventLoop::quit);
    wait.exec();
}

void DesktopPlatform::showPreviewFrame(const cv::Mat& bgr)
{
    if (previewSink)
        previewSink->showPreviewFrame(bgr);
}

void DesktopPlatform::resizePreview(int width, int height)
{
    if (previewSink)
        previewSink->resizePreview(width, height);
}

void DesktopPlatform::destroyPreview()
{
    if (previewSink)
        previewSink->destroyPreview();
}

void DesktopPlatform::setFollowerVisible(bool visible)
{
    follower->setVisible(visible);
    if (visible)
        follower->raise();  // without a window manager, "stays on top" is not enforced
}

void DesktopPlatform::moveFollower(int x, int y)
{
    FollowerWidget* widget = follower.get();
    const ScreenSize screenSize = screen->rootSize();
    QMetaObject::invokeMethod(
        widget,
        [widget, x, y, screenSize] {
            // The pointer is in X's device pixels; Qt places windows in its own, scaled ones.
            const double ratio = widget->devicePixelRatioF();
            const ScreenSize size{static_cast<int>(std::lround(widget->width() * ratio)),
                                  static_cast<int>(std::lround(widget->height() * ratio))};
            const ScreenPoint at = followerBeside({x, y}, size, screenSize);
            widget->move(static_cast<int>(std::lround(at.x / ratio)), static_cast<int>(std::lround(at.y / ratio)));
            if (widget->isVisible())
                widget->raise();
        },
        Qt::QueuedConnection);
}

void DesktopPlatform::paintFollower(const FollowerLook& look) { follower->show(look); }

bool DesktopPlatform::openAudio(const AudioFormat& format) { return audio->open(format); }
bool DesktopPlatform::queueAudio(const std::vector<std::uint8_t>& pcm) { return audio->queue(pcm); }

bool DesktopPlatform::launchProgram(const std::string& path)
{
    return QProcess::startDetached(QString::fromStdString(path), {});
}

// xdg-open, as Qt's own opener does, but watched: without it, or without a browser for it to
// start, the caller is told instead of a line on stderr that no one reads.
void DesktopPlatform::openUrl(const std::string& url, std::function<void()> failed)
{
    auto* opener = new QProcess(&uiThreadContext);
    const auto fail = [opener, failed] {
        if (failed)
            failed();
        opener->deleteLater();
    };
    QObject::connect(opener, &QProcess::finished, &uiThreadContext,
                     [opener, fail](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0)
                             fail();
                         else
                             opener->deleteLater();
                     });
    QObject::connect(opener, &QProcess::errorOccurred, &uiThreadContext, [fail](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail();
    });
    opener->start(QStringLiteral("xdg-open"), {QString::fromStdString(url)});
}
