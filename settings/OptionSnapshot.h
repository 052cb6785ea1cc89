#pragma once
// The live option values at the last refresh or Apply of the options window; Cancel
// (or closing the window) puts them back.

#include <string>

class FaceTracker;
class MouseDialog;
struct MainWindowSettings;

struct OptionSnapshot {
    float horSensitivity = 0;
    float verSensitivity = 0;
    int smilingTriggerAngle = 0;
    int minNeighborsSmileDetector = 0;
    float dwellDisp = 0;
    float dwellDuration = 0;
    float secQuickClick = 0;
    float secSmile = 0;
    float secOneClick = 0;
    float secDoubleClick = 0;
    float secDwellStartTime = 0;
    bool needSound = false;
    bool flipCameraFlag = false;
    bool needEqualize = false;
    double ewmaAlpha = 0;  // kept as the double it is, so Cancel restores it exactly
    float velocitySlider = 0;
    float pauseTime = 0;
    int minFaceNeighbors = 0;
    int minCornersCount = 0;
    int faceFramesPosition = 0;  // faceFrames + 1, the form the face/frame slider shows
    std::u16string editKeyboard;
};

OptionSnapshot takeOptionSnapshot(const FaceTracker& tracker, const MouseDialog& mouse,
                                  const MainWindowSettings& window);

// Puts every value back and recomputes what derives from them (acceleration coefficient,
// corner count); needReinit stays as it is.
void restoreOptionSnapshot(const OptionSnapshot& snapshot, FaceTracker& tracker, MouseDialog& mouse,
                           MainWindowSettings& window);
