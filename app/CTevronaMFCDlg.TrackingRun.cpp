// SPDX-License-Identifier: GPL-3.0-or-later
// The Start/Stop command and the tracking run: camera, preview, workers, mouse
// observation and the loop that runs the frame step until the program ends.
#include "app/CTevronaMFCDlg.h"

#include "tracking/FaceTracker.h"
#include "app/MainWindowTexts.h"
#include "actuation/MouseDialog.h"
#include "app/PreviewBox.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {
constexpr const char* cameraBusyText = "The webcam is in use by another program. Close that program, then press Start";
constexpr const char* cameraDeniedText =
    "You may not use the webcam: your user is not in the group \"video\".\n"
    "Add it with \"sudo adduser $USER video\", log out and in again, then press Start";
// A video that ended opens again at once, so the demo plays on; a webcam that is gone is
// looked for again after 0.25 s, then each time twice as late, at most every 8 s.
int cameraRetryDelayMs(int retries) { return 250 << std::min(retries, 5); }

constexpr const char* mouseNotObservedText =
    "The mouse cannot be watched (no XInput 2.2): head tracking goes on, but using the mouse will not pause it";
constexpr const char* noClicksText =
    "Clicks cannot be made (no XTEST on this X server): the head moves the pointer, but dwelling and smiling "
    "will not click";

// Without the observer there is no pause when the user takes the mouse; head tracking goes on.
// Where no desktop of its kind could show the mouse, the options window says so instead.
void observeMouse(Platform& platform, std::function<void(const MouseActivity&)> callback)
{
    if (platform.canWatchMouse() && !platform.startMouseObserver(std::move(callback)))
        platform.messageBox(mouseNotObservedText);
}
}  // namespace

// The tracking loop runs inside this handler. The first Start that has a camera starts the face
// detector and cursor mover threads and then loops over the frame step (runTrackingLoop) on the
// user-interface thread: it returns only when the program ends or the camera stops giving
// pictures. Meanwhile every other user-interface event (toolbar commands, later Start/Stop
// presses, which only flip `stopped`, timers, the options window, message boxes, the mouse
// observer, calls queued by the worker threads) runs inside the frame step's 20-ms wait,
// platform.dispatchEventsFor(20), between two frames. A camera found again after it was lost
// runs the loop the same way, inside the retry timer's handler (resumeAfterLostCamera).
void CTevronaMFCDlg::OnStartStop()
{
    // A press while the camera is being opened: that Start is still under way.
    if (cameraOpening)
        return;
    // Lost: the press tries the camera now rather than after the wait.
    if (cameraLost) {
        retryCamera();
        return;
    }
    cancelCountdown(QStringLiteral("Start"));
    finishLandmarkModelLoad();
    FaceTracker& tracker = *faceTracker;
    if (!tracker.faceCascadeLoaded || !tracker.smileCascadeLoaded || !tracker.facemarkLoaded) {
        platform.messageBox("Please add the required files to the folder");
        return;
    }
    if (!tracker.camera.isOpened()) {
        const Camera::Outcome outcome = openCamera();
        // The window was closed meanwhile.
        if (!tracker.engineAlive)
            return;
        if (outcome != Camera::Outcome::Opened) {
            platform.messageBox(outcome == Camera::Outcome::Busy     ? cameraBusyText
                                : outcome == Camera::Outcome::Denied ? cameraDeniedText
                                                                     : "Please connect your webcam");
            // A webcam plugged in later is found without a hand pressing Start.
            if (outcome == Camera::Outcome::Missing)
                waitForCamera();
            return;
        }
    }
    // The camera sent pictures we could not read: this press tries it again, clicking on.
    if (!firstStartPending && !trackingLoopRunning) {
        tracker.stopped = false;
        setImage(ToolbarButton::StartStop, ButtonImage::Pause);
        resumeAfterLostCamera();
        return;
    }

    if (tracker.stopped) {
        tracker.stopped = false;
        setImage(ToolbarButton::StartStop, ButtonImage::Pause);
        platform.setFollowerVisible(true);
        mouseDialog->progressState = static_cast<int>(ProgressState::Idle);
    } else {
        tracker.stopped = true;
        setImage(ToolbarButton::StartStop, ButtonImage::Play);
        platform.setFollowerVisible(false);
    }
    if (!firstStartPending)
        return;

    embedPreview();
    tracker.firstStartInit();
    firstStartPending = false;
    startWorkers();
    if (!platform.canInjectInput())
        platform.messageBox(noClicksText);
    observeMouse(platform, [this](const MouseActivity& activity) { onMouseActivity(activity); });
    runTrackingLoop();
    platform.stopMouseObserver();
}

Camera::Outcome CTevronaMFCDlg::openCamera()
{
    cameraOpening = true;
    const Camera::Outcome outcome = faceTracker->camera.open(cameraSource, platform, faceTracker->engineAlive);
    cameraOpening = false;
    return outcome;
}

void CTevronaMFCDlg::embedPreview()
{
    preview->createView();
    const float frameWidth = static_cast<float>(faceTracker->camera.frameWidth());
    const float frameHeight = static_cast<float>(faceTracker->camera.frameHeight());
    // A source that does not report its size keeps the previous aspect.
    if (frameWidth > 0 && frameHeight > 0)
        previewAspect = frameWidth / frameHeight;
    layOutPreview();
    platform.resizePreview(static_cast<int>(previewWidth), static_cast<int>(previewHeight));
    previewCreated = true;
    repaint();
}

void CTevronaMFCDlg::startWorkers()
{
    MouseDialog* mover = mouseDialog;
    FaceTracker* tracker = faceTracker;
    cursorMoverThread =
        std::thread([mover, tracker, &flag = leftButtonFlag] { mover->runCursorMover(*tracker, flag); });
    faceDetectorThread = std::thread([tracker, &frames = faceFrames] { tracker->runFaceDetector(frames); });
}

void CTevronaMFCDlg::onMouseActivity(const MouseActivity& activity)
{
    if (activity.kind == MouseActivity::Kind::OtherButton)
        return;
    // Our own injected input is not the user taking the mouse. Nor does our own drag
    // press hold the pointer: the head must still move it to the drop point.
    if (activity.injected)
        return;
    if (activity.kind == MouseActivity::Kind::LeftDown)
        leftButtonFlag = true;
    else if (activity.kind == MouseActivity::Kind::LeftUp)
        leftButtonFlag = false;
    mouseActivityFlag = true;
}

void CTevronaMFCDlg::runTrackingLoop()
{
    trackingLoopRunning = true;
    do {
        beforeFrameStep();
    } while (faceTracker->processFrame());
    trackingLoopRunning = false;
    if (!faceTracker->engineAlive)
        return;
    // The user has the pointer until the camera is back; the logo replaces the last picture.
    faceTracker->camera.release();
    faceTracker->pausedByMouse = true;
    KillTimer(MainWindowTimer::MousePause);
    preview->destroyView();
    // No picture: the camera stalled, was unplugged, or the video ended.
    if (faceTracker->colorFrame.empty()) {
        onCameraLost();
        return;
    }
    // A picture in a form we cannot read: its message asks for another camera, and Start
    // offers to try again.
    platform.setFollowerVisible(false);
    setImage(ToolbarButton::StartStop, ButtonImage::Play);
}

void CTevronaMFCDlg::onCameraLost()
{
    waitForCamera();
    // The follower shows that no face is seen, where the pointer is. The detector gets no
    // last picture to go on finding the face in.
    {
        std::lock_guard guard(faceTracker->sharedLock);
        faceTracker->grayFrame.release();
    }
    mouseDialog->forgetFace();
    const ScreenPoint pointer = platform.pointerPosition();
    platform.moveFollower(pointer.x, pointer.y);
    platform.setFollowerVisible(true);
}

void CTevronaMFCDlg::waitForCamera()
{
    cameraLost = true;
    cameraRetries = 0;
    const QString lost = mainWindowText(files.dataFolder, langNum, MainWindowText::CameraLost);
    status->setText(lost);
    std::fprintf(stderr, "tevrona: %s\n", lost.toUtf8().constData());
    SetTimer(MainWindowTimer::CameraRetry, cameraRetryDelayMs(cameraRetries));
}

void CTevronaMFCDlg::retryCamera()
{
    // Fired inside another open's wait: it comes again once that is over.
    if (cameraOpening)
        return;
    KillTimer(MainWindowTimer::CameraRetry);
    if (openCamera() != Camera::Outcome::Opened) {
        if (faceTracker->engineAlive)
            SetTimer(MainWindowTimer::CameraRetry, cameraRetryDelayMs(++cameraRetries));
        return;
    }
    if (!faceTracker->engineAlive)
        return;
    cameraLost = false;
    status->clear();
    std::fprintf(stderr, "tevrona: The camera gives pictures again.\n");
    if (firstStartPending)
        OnStartStop();  // the first Start, which found no camera, goes on
    else
        resumeAfterLostCamera();
}

// Clicking stays as the user left it: on, or switched off with Start/Stop.
void CTevronaMFCDlg::resumeAfterLostCamera()
{
    embedPreview();
    endMousePause();
    observeMouse(platform, [this](const MouseActivity& activity) { onMouseActivity(activity); });
    runTrackingLoop();
    platform.stopMouseObserver();
}

void CTevronaMFCDlg::beforeFrameStep()
{
    FaceTracker& tracker = *faceTracker;
    if (syntheticInputSeen) {
        syntheticInputSeen = false;
        mouseActivityFlag = false;
    } else if (mouseActivityFlag) {
        platform.setFollowerVisible(false);
        // Stopped and idle: the first still frame after the pause starts a new dwell. A timer
        // stopped but not idle would read 0 until the head moved, so a user holding still on
        // what the hand pointed at could not click it.
        mouseDialog->dwellTimerRunning = false;
        mouseDialog->dwellTimerIdle = true;
        SetTimer(MainWindowTimer::MousePause, pauseTimeMs());
        tracker.pausedByMouse = true;
        mouseActivityFlag = false;
    }

    if (tracker.stopped) {
        const QPoint pointer = toLogical(platform.pointerPosition());
        const QPushButton* startStop = buttons.at(ToolbarButton::StartStop);
        const QPoint topLeft = startStop->mapToGlobal(QPoint(0, 0));
        const int right = topLeft.x() + startStop->width();
        const int bottom = topLeft.y() + startStop->height();
        if (topLeft.x() < pointer.x() && pointer.x() < right && topLeft.y() < pointer.y() && pointer.y() < bottom) {
            mouseDialog->onDwellStep(0.0f);
        } else {
            mouseDialog->dwellTimerIdle = true;
            platform.setFollowerVisible(false);
        }
    }
}
