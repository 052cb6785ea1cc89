// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The follower window's engine side: click kind and drag state, dwell and smile timers,
// the clicks themselves and the click sound. Runs on the user-interface thread, except:
// the cursor mover thread runs runCursorMover (followTarget, setPointer), and the face
// detector thread calls requestFaceIndicator, which reads progressState and posts the change to
// the user-interface thread. Every field is the user-interface thread's but the two atomics.

#include "actuation/ClickSettings.h"
#include "tracking/ClickTriggers.h"
#include "actuation/MainWindowCalls.h"
#include "platform/Platform.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class FaceTracker;

enum class ProgressState : int {
    NoFace = 0,
    Idle = 1,
    Smiling = 2,
    SingleArmed = 4,
    DoubleArmed = 5,
    Overtime = 6,
};

class MouseDialog : public ClickTriggers, public ClickSettings {
public:
    explicit MouseDialog(Platform& platform);

    Platform& platform;
    MainWindowCalls* mainWindow = nullptr;  // the application's main window; none in the engine's own tests

    // Operations, one file each (named after the file).
    // MouseDialog.ClickActuator.cpp
    void performClick();
    // Ends a drag whose press we injected and still hold: the X server would keep the
    // button down after the program is gone.
    void releaseDragPress();
    // A window of ours held by a head-driven drag follows the pointer.
    void onPointerStep(const PointerStep& step) override;
    // MouseDialog.cpp: the window's set-up, once its platform window exists.
    void OnInitDialog();
    // MouseDialog.ClickTiming.cpp
    void onDwellStep(float motion) override;
    void onQuickSmileStep(bool smiling) override;
    void onSmileStep(bool smiling) override;
    void restartTriggerTimers() override;
    void onFaceAbsent() override;
    void idleTriggerTimers();  // both timers idle; a smile cut off gives no click
    void requestFaceIndicator(bool faceSeen) override;
    void updateProgress(double value, bool dwellMode, bool quickMode);
    void enterState(ProgressState state, const std::string& text, int colourIndex);
    void showIdle();
    void showNoFace();  // the detector's "no face" look: empty label, colour 0, full disc
    // The camera is gone: "no face" until the detector's next pass, whatever it had already
    // handed over for the user-interface thread.
    void forgetFace();
    void computeWindowEnds();  // singleEnd, doubleEnd, singleLimit, doubleLimit
    void redraw();             // repaints the follower window with the current look
    // MouseDialog.ClickSound.cpp
    void loadClickSound();
    void playClickSound();
    // MouseDialog.CursorMover.cpp: moves the pointer and this window to the tracker's target.
    void setPointer(int x, int y);
    // One move of the cursor mover: the pointer to the head's target unless the user holds it.
    void followTarget(FaceTracker& tracker, bool leftButtonDown);
    void runCursorMover(FaceTracker& tracker, const std::atomic<bool>& leftButtonDown);
    // The end of a physical-mouse pause: head motion goes on from where the user left the
    // pointer, with the step filters emptied so the old motion does not carry over.
    void resumeFromPointer(FaceTracker& tracker);

    // Click kind and actuation (clickType is among the settings).
    bool leftClickDouble = false;
    bool doubleChosen = false;
    bool dragButtonUp = true;
    bool overMainCaption = false;
    bool overOptionsCaption = false;
    bool mainWindowDrag = false;
    bool optionsWindowDrag = false;

    // Trigger timing, in seconds: computed from the settings' times, and the running timers.
    const float releaseGrace = 0.3f;
    float singleEnd = 0, doubleEnd = 0, singleLimit = 0, doubleLimit = 0;
    float smileLimit = 0;
    std::int64_t smileStartTime = 0, dwellStartTime = 0;
    bool smileTimerRunning = false, dwellTimerRunning = false;
    bool smileTimerIdle = true, dwellTimerIdle = true;
    double elapsedSeconds = 0;
    bool noClickOnRelease = true;

    // Window and drawing. One colour index stands for the brush and pen pair.
    static constexpr std::uint32_t colours[6] = {0xC2C2A3, 0xFFFFFF, 0x009900, 0xF14F00, 0xFF4F00, 0xF10000};
    int currentColour = 0;
    float diameter = 70.0f;
    float pieEnd[2] = {70.0f, 35.0f};
    float progress = 0;
    std::string labelText;
    // Written on the user-interface thread only; the face detector thread reads it.
    std::atomic<int> progressState{static_cast<int>(ProgressState::Idle)};
    std::atomic<unsigned> faceIndicatorEpoch{0};  // a request of an older epoch is dropped

    // Sound (needSound is among the settings).
    bool audioReady = true;
    std::vector<std::uint8_t> soundBuffer;
};
