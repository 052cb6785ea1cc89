// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the toolbar strip, the status strip under it (the countdown box and the
// status line, shown with the preview hidden too) and the preview box; start-up
// and shutdown, the tracking run, the application messages and timers, and the
// toolbar commands. Everything here runs on the user-interface thread.

#include "app/options/OptionChanges.h"
#include "app/ButtonImages.h"
#include "tracking/Camera.h"
#include "actuation/ClickType.h"
#include "actuation/MainWindowCalls.h"
#include "app/MainWindowIds.h"
#include "settings/MainWindowSettings.h"
#include "platform/Platform.h"
#include "platform/PreviewSink.h"

#include <opencv2/face.hpp>
#include <opencv2/videoio.hpp>

#include <QDialog>
#include <QRect>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class FaceTracker;
class GuideWindow;
class MouseDialog;
class OptionBridge;
class CaptionPointerWatch;
class OptionsDlg;
class PreviewBox;
class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;
class TrackingEngine;

class CTevronaMFCDlg : public QDialog,
                       public MainWindowSettings,
                       public MainWindowCalls,
                       public PreviewSink,
                       public OptionChanges {
public:
    explicit CTevronaMFCDlg(Platform& platform);
    ~CTevronaMFCDlg() override;

    Platform& platform;
    // The engine this window drives (not owned), and its two parts, set by useEngine.
    TrackingEngine* engine = nullptr;
    MouseDialog* mouseDialog = nullptr;
    FaceTracker* faceTracker = nullptr;
    void useEngine(TrackingEngine& parts);

    FileLocations files;  // the program folder, split where an installed program keeps its files
    bool countdownActive = true;
    int countdownTicks = 0;
    QString countdownPrefix = QStringLiteral("Autostart ");
    bool firstStartPending = true;
    std::optional<std::string> cameraSource;     // --camera; the sweep when absent
    std::unique_ptr<OptionsDlg> optionsWindow;   // created by the first Options press
    std::unique_ptr<OptionBridge> optionBridge;  // hands the options window's changes to the live values

    ButtonImages buttonImages;
    QRect clientRect;
    int toolbarHeight = 0;
    int statusStripHeight = 0;  // under the toolbar: the countdown box and the status line
    // The window's sizes without the window manager's frame, which it adds by itself.
    int collapsedHeight = 0;
    int fullWidth = 0;
    QRect fullWindowRect;
    float previewAspect;
    float previewLeft = 0, previewTop = 0, previewWidth = 0, previewHeight = 0;

    // Written by the mouse observer; the left-button flag is read by the cursor mover thread.
    std::atomic<bool> leftButtonFlag{false};
    bool mouseActivityFlag = false;
    bool syntheticInputSeen = false;  // our own click comes: the mouse activity it makes is no pause
    bool previewCreated = false;      // the preview has been laid out once, at the first Start

    // Start-up and shutdown (CTevronaMFCDlg.cpp).
    int DoModal();
    bool OnInitDialog();
    void layOutPreview();
    void collapsePreview();
    void expandPreview();
    void loadModels();
    // Takes the landmark model once loaded, waiting for it if need be; reports a failed load.
    void finishLandmarkModelLoad();
    void OnExit();
    // The desktop session ends the program (a signal, logout): the steps of Exit, and no
    // dialog left waiting for an answer.
    void endSession();
    // The same steps once more (only the first call acts), for a process that is ending now.
    void shutDown();
    void joinWorkers();

    // Tracking run (CTevronaMFCDlg.TrackingRun.cpp). The first Start runs the tracking loop and
    // returns only when it ends: see OnStartStop.
    void OnStartStop();
    void onMouseActivity(const MouseActivity& activity);
    void beforeFrameStep();
    bool trackingRunning() const { return trackingLoopRunning; }

    // The follower window's calls, the options window's messages, and the timers
    // (CTevronaMFCDlg.Messages.cpp).
    void onOwnInput() override;
    void restoreLeftClick(bool doubleClick) override;
    void dragMainWindow(const PointerStep& step) override;
    void dragOptionsWindow(const PointerStep& step) override;
    void optionChanged(std::uintptr_t controlId) override;
    void OnTimer(MainWindowTimer id);
    void SetTimer(MainWindowTimer id, int milliseconds);
    void KillTimer(MainWindowTimer id);
    int timerPeriod(MainWindowTimer id) const;  // milliseconds; 0 when the timer is not running

    // Toolbar commands (CTevronaMFCDlg.Toolbar.cpp).
    void OnSingleClick();
    void OnDoubleClick();
    void OnRightClick();
    void OnDragClick();
    void OnGeometricSmile();
    void OnAiSmile();
    void OnDwell();
    void OnQuickClick();
    void OnOptions();
    void OnKeyboard();
    void OnTogglePreview();
    void OnWebPage();
    // In the browser, else in a window of ours; at a section ("" for the top).
    void openUserGuide(const std::string& section = "");
    GuideWindow* userGuideWindow() const { return guideWindow; }
    void OnCountdownBox();

    // Controls by their ids, and the image a button shows.
    QPushButton* button(ToolbarButton id) const;
    QCheckBox* countdownBox() const { return countdownCheck; }
    QLabel* statusLine() const { return status; }
    PreviewBox* previewBox() const { return preview; }
    std::optional<ButtonImage> shownImage(ToolbarButton id) const;

    // Camera preview, driven by the platform.
    void showPreviewFrame(const cv::Mat& bgr) override;
    void resizePreview(int width, int height) override;
    void destroyPreview() override;

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;  // the window's close request
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Dialog units to pixels, times unitScale.
    int dluX(int units) const;
    int dluY(int units) const;
    void createControls();
    void setImage(ToolbarButton id, ButtonImage image);
    void showSettingImages();
    void showToolbarTexts();
    void showClickKind(ClickType kind);
    void redraw(std::initializer_list<ToolbarButton> ids);
    void resizeClient(QSize client);

    Camera::Outcome openCamera();
    void embedPreview();
    void startWorkers();
    void runTrackingLoop();
    // The camera stopped giving pictures: the user has the pointer, the window says so, and
    // the camera is tried again and again, each wait longer, until it gives pictures.
    void onCameraLost();
    // No camera: the status line says so, and the camera is tried again and again.
    void waitForCamera();
    void retryCamera();
    void resumeAfterLostCamera();

    void endMousePause();
    void countdownTick();
    void countdownExpiry();
    void cancelCountdown(const QString& caption);
    void startCountdown();
    void showWelcome();
    void dragWindow(QWidget* window, const PointerStep& step);
    // A desktop point (X's device pixels) in the window system's scaled pixels.
    QPoint toLogical(ScreenPoint device) const;
    void placeOptionsWindow();
    void showResetSettings(bool previewWasShown);

    double unitScale = 1.0;  // below 1 on a screen too narrow for the window
    std::map<ToolbarButton, QPushButton*> buttons;
    QCheckBox* countdownCheck = nullptr;
    QLabel* status = nullptr;
    PreviewBox* preview = nullptr;
    GuideWindow* guideWindow = nullptr;  // the guide shown inside Tevrona; owned by this window
    std::map<MainWindowTimer, std::unique_ptr<QTimer>> timers;
    std::optional<QSize> ownResize;  // a resize we asked for, not the user's
    bool shutdownDone = false;
    CaptionPointerWatch* captionWatch = nullptr;  // owned by this window
    bool trackingLoopRunning = false;
    bool cameraOpening = false;
    bool cameraLost = false;
    int cameraRetries = 0;  // since the camera was lost
    std::thread cursorMoverThread;
    std::thread faceDetectorThread;
    // The landmark model being loaded; its end is waited for when the window goes.
    std::future<cv::Ptr<cv::face::FacemarkLBF>> landmarkModelLoad;
};
