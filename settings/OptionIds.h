// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Control ids of the options window and its two pages, one id per control. Each control
// carries its id as its object name; the options window reports the id of a control that
// changes an option, or apply or cancel, to the main window (app/options/OptionChanges.h).

namespace OptionId {

// The options window.
inline constexpr int ok = 1;
inline constexpr int cancel = 2;
inline constexpr int apply = 1002;
inline constexpr int tabs = 1097;

// Main page: sliders, their value labels, group headings.
inline constexpr int horSensitivity = 1029;
inline constexpr int horSensitivityLabel = 1040;
inline constexpr int verSensitivity = 1030;
inline constexpr int verSensitivityLabel = 1041;
inline constexpr int smileAngle = 1031;
inline constexpr int smileAngleLabel = 1042;
inline constexpr int smileNeighbours = 1032;
inline constexpr int smileNeighboursLabel = 1043;
inline constexpr int dwellDisplacement = 1033;
inline constexpr int dwellDisplacementLabel = 1044;
inline constexpr int dwellDuration = 1034;
inline constexpr int dwellDurationLabel = 1045;
inline constexpr int quickClickTime = 1036;
inline constexpr int quickClickTimeLabel = 1046;
inline constexpr int smileWait = 1038;
inline constexpr int smileWaitLabel = 1047;
inline constexpr int singleClickTime = 1039;
inline constexpr int singleClickTimeLabel = 1048;
inline constexpr int doubleClickTime = 1037;
inline constexpr int doubleClickTimeLabel = 1049;
inline constexpr int dwellStartTime = 1050;
inline constexpr int dwellStartTimeLabel = 1051;
inline constexpr int speedHeading = 1088;
inline constexpr int longClickHeading = 1092;
inline constexpr int dwellHeading = 1089;

// Advanced page: check boxes, language, sliders and their value labels, the keyboard path,
// buttons, headings.
inline constexpr int flip = 1052;
inline constexpr int equalise = 1054;
inline constexpr int autostart = 1017;
inline constexpr int multithreading = 1093;
inline constexpr int sound = 1085;
inline constexpr int languageLabel = 1087;
inline constexpr int language = 1086;
inline constexpr int pause = 1083;
inline constexpr int pauseLabel = 1084;
inline constexpr int pauseUnavailable = 1099;  // why there is no pause, where there is none
inline constexpr int smoothing = 1057;
inline constexpr int smoothingLabel = 1058;
inline constexpr int acceleration = 1056;
inline constexpr int accelerationLabel = 1062;
inline constexpr int faceHeading = 1090;
inline constexpr int faceNeighbours = 1060;
inline constexpr int faceNeighboursLabel = 1063;
inline constexpr int cellsPerWidth = 1080;
inline constexpr int cellsPerWidthLabel = 1079;
inline constexpr int minMarks = 1077;
inline constexpr int minMarksLabel = 1075;
inline constexpr int facesPerFrame = 1095;
inline constexpr int facesPerFrameLabel = 1094;
inline constexpr int keyboardLabel = 1091;
inline constexpr int browse = 1096;
inline constexpr int keyboardPath = 1073;
inline constexpr int reset = 1068;
inline constexpr int about = 1098;

}  // namespace OptionId
