#include "OptionSnapshot.h"

#include "FaceTracker.h"
#include "MainWindowSettings.h"
#include "MouseDialog.h"

OptionSnapshot takeOptionSnapshot(const FaceTracker& t, const MouseDialog& m, const MainWindowSettings& w)
{
    OptionSnapshot s;
    s.horSensitivity = t.horSensitivity;
    s.verSensitivity = t.verSensitivity;
    s.smilingTriggerAngle = t.smilingTriggerAngle;
    s.minNeighborsSmileDetector = t.minNeighborsSmileDetector;
    s.dwellDisp = m.dwellDisp;
    s.dwellDuration = m.dwellDuration;
    s.secQuickClick = m.secQuickClick;
    s.secSmile = m.secSmile;
    s.secOneClick = m.secOneClick;
    s.secDoubleClick = m.secDoubleClick;
    s.secDwellStartTime = m.secDwellStartTime;
    s.needSound = m.needSound;
    s.flipCameraFlag = t.flipCameraFlag;
    s.needEqualize = t.needEqualize;
    s.ewmaAlpha = t.ewmaAlpha;
    s.velocitySlider = t.velocitySlider;
    s.pauseTime = w.pauseTime;
    s.minFaceNeighbors = t.minFaceNeighbors;
    s.minCornersCount = t.minCornersCount;
    s.faceFramesPosition = w.faceFrames + 1;
    s.editKeyboard = w.editKeyboard;
    return s;
}

void restoreOptionSnapshot(const OptionSnapshot& s, FaceTracker& t, MouseDialog& m, MainWindowSettings& w)
{
    t.horSensitivity = s.horSensitivity;
    t.verSensitivity = s.verSensitivity;
    t.smilingTriggerAngle = s.smilingTriggerAngle;
    t.minNeighborsSmileDetector = s.minNeighborsSmileDetector;
    m.dwellDisp = s.dwellDisp;
    m.dwellDuration = s.dwellDuration;
    m.secQuickClick = s.secQuickClick;
    m.secSmile = s.secSmile;
    m.secOneClick = s.secOneClick;
    m.secDoubleClick = s.secDoubleClick;
    m.secDwellStartTime = s.secDwellStartTime;
    m.needSound = s.needSound;
    t.flipCameraFlag = s.flipCameraFlag;
    t.needEqualize = s.needEqualize;
    t.ewmaAlpha = s.ewmaAlpha;
    t.velocitySlider = s.velocitySlider;
    w.pauseTime = s.pauseTime;
    t.minFaceNeighbors = s.minFaceNeighbors;
    t.minCornersCount = s.minCornersCount;
    w.faceFrames = s.faceFramesPosition - 1;
    w.editKeyboard = s.editKeyboard;
    t.updateAccelerationCoefficient();
    t.updateMaxCorners();
}
