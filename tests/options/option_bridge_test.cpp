// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <opencv2/core/utility.hpp>

#include <functional>

namespace {

namespace id = OptionId;

// Operates the controls of the options window and checks that the live settings follow. A change
// goes from the control to the fixture's main window, which records its id in `sent` and passes it
// to the bridge; the bridge then updates the owners. The table gives slider positions with the
// label and the live value each must produce, and one test walks through it in a single window.
// The others cover derived values, boxes and lists, ids without a setting, and repeated sends.
// Each test opens the window first, so the pages hold refreshed values before anything moves.
struct SliderCase {
    int id;
    int position;
    std::string label;
    std::function<double(const Owners&)> live;
    double expected;
};

// Speeds, times and acceleration count in tenths, dwell displacement and smoothing in hundredths,
// the rest in whole steps. Displacement 53 shows "0.5" but stores 0.53, and positions 5 and 1 are
// both raised to 0.1. Faces per frame are stored one lower: position 3 gives 2. Expected values
// for float settings carry the f suffix, because the float 0.3 widened to double differs from the
// double 0.3. Successive rows for one slider need different positions, since an unchanged slider
// sends no signal.
const std::vector<SliderCase> sliderCases{
    {id::horSensitivity, 3, "Horizontal mouse speed (X): 0.3", [](const Owners& o) { return o.tracker.horSensitivity; },
     0.3f},
    {id::horSensitivity, 60, "Horizontal mouse speed (X): 6.0",
     [](const Owners& o) { return o.tracker.horSensitivity; }, 6.0f},
    {id::verSensitivity, 80, "Vertical mouse speed (Y): 8.0", [](const Owners& o) { return o.tracker.verSensitivity; },
     8.0f},
    {id::verSensitivity, 3, "Vertical mouse speed (Y): 0.3", [](const Owners& o) { return o.tracker.verSensitivity; },
     0.3f},
    {id::smileAngle, 60, "Smile angle (geometric): 60", [](const Owners& o) { return o.tracker.smilingTriggerAngle; },
     60},
    {id::smileAngle, 170, "Smile angle (geometric): 170", [](const Owners& o) { return o.tracker.smilingTriggerAngle; },
     170},
    {id::smileNeighbours, 2, "Recognition threshold (AI): 2",
     [](const Owners& o) { return o.tracker.minNeighborsSmileDetector; }, 2},
    {id::smileNeighbours, 300, "Recognition threshold (AI): 300",
     [](const Owners& o) { return o.tracker.minNeighborsSmileDetector; }, 300},
    {id::dwellDisplacement, 5, "Dwell displacement: 0.1", [](const Owners& o) { return o.mouse.dwellDisp; }, 0.1f},
    {id::dwellDisplacement, 1, "Dwell displacement: 0.1", [](const Owners& o) { return o.mouse.dwellDisp; }, 0.1f},
    {id::dwellDisplacement, 53, "Dwell displacement: 0.5", [](const Owners& o) { return o.mouse.dwellDisp; }, 0.53f},
    {id::dwellDisplacement, 150, "Dwell displacement: 1.5", [](const Owners& o) { return o.mouse.dwellDisp; }, 1.5f},
    {id::dwellDuration, 2, "Dwell duration, (sec): 0.2", [](const Owners& o) { return o.mouse.dwellDuration; }, 0.2f},
    {id::dwellDuration, 50, "Dwell duration, (sec): 5.0", [](const Owners& o) { return o.mouse.dwellDuration; }, 5.0f},
    {id::quickClickTime, 40, "Quick click time, (sec): 4.0", [](const Owners& o) { return o.mouse.secQuickClick; },
     4.0f},
    {id::smileWait, 2, "Waiting: 0.2", [](const Owners& o) { return o.mouse.secSmile; }, 0.2f},
    {id::singleClickTime, 30, "1x click: 3.0", [](const Owners& o) { return o.mouse.secOneClick; }, 3.0f},
    {id::doubleClickTime, 17, "2x clicks: 1.7", [](const Owners& o) { return o.mouse.secDoubleClick; }, 1.7f},
    {id::dwellStartTime, 100, "Time to dwell, (sec): 10.0", [](const Owners& o) { return o.mouse.secDwellStartTime; },
     10.0f},
    {id::pause, 2, "Pause after touching a physical mouse: 0.2", [](const Owners& o) { return o.window.pauseTime; },
     0.2f},
    {id::pause, 100, "Pause after touching a physical mouse: 10.0", [](const Owners& o) { return o.window.pauseTime; },
     10.0f},
    {id::smoothing, 1, "Smoothing threshold: 0.01", [](const Owners& o) { return o.tracker.ewmaAlpha; }, 0.01f},
    {id::smoothing, 80, "Smoothing threshold: 0.80", [](const Owners& o) { return o.tracker.ewmaAlpha; }, 0.8f},
    {id::acceleration, 10, "Acceleration: 1.0", [](const Owners& o) { return o.tracker.velocitySlider; }, 1.0f},
    {id::acceleration, 50, "Acceleration: 5.0", [](const Owners& o) { return o.tracker.velocitySlider; }, 5.0f},
    {id::faceNeighbours, 2, "Threshold (AI): 2", [](const Owners& o) { return o.tracker.minFaceNeighbors.load(); }, 2},
    {id::faceNeighbours, 100, "Threshold (AI): 100", [](const Owners& o) { return o.tracker.minFaceNeighbors.load(); },
     100},
    {id::cellsPerWidth, 1, "Cells/width: 1", [](const Owners& o) { return o.tracker.minDistRatio; }, 1.0},
    {id::cellsPerWidth, 10, "Cells/width: 10", [](const Owners& o) { return o.tracker.minDistRatio; }, 10.0},
    {id::minMarks, 3, "Min marks: 3", [](const Owners& o) { return o.tracker.minCornersCount; }, 3},
    {id::minMarks, 15, "Min marks: 15", [](const Owners& o) { return o.tracker.minCornersCount; }, 15},
    {id::facesPerFrame, 3, "Face/frame: 3", [](const Owners& o) { return o.window.faceFrames.load(); }, 2},
    {id::facesPerFrame, 1, "Face/frame: 1", [](const Owners& o) { return o.window.faceFrames.load(); }, 0},
    {id::facesPerFrame, 10, "Face/frame: 10", [](const Owners& o) { return o.window.faceFrames.load(); }, 9},
};

using OptionBridgeTest = OptionsFixture;

TEST_F(OptionBridgeTest, EverySliderReachesItsLiveSettingWithItsLabel)
{
    open();
    for (const SliderCase& c : sliderCases) {
        // Each row must produce exactly one report, so those of earlier rows are removed first.
        sent.clear();
        slider(c.id).slider->setValue(c.position);
        EXPECT_EQ(slider(c.id).label->text().toStdString(), c.label);
        // An exact comparison works because both sides are the same float widened to double.
        EXPECT_EQ(c.live(o), c.expected) << c.label;
        EXPECT_EQ(sent, std::vector<std::uintptr_t>{static_cast<std::uintptr_t>(c.id)}) << c.label;
    }
}

// A key press must take effect without waiting for a release or for Apply. One step to the right
// ends at position 7, which is 0.7 seconds.
TEST_F(OptionBridgeTest, KeyPressOnASliderSendsAtOnce)
{
    open();
    QSlider* smile = slider(id::smileWait).slider;
    smile->setFocus();
    sent.clear();
    QTest::keyClick(smile, Qt::Key_Right);
    EXPECT_EQ(sent, std::vector<std::uintptr_t>{id::smileWait});
    EXPECT_EQ(o.mouse.secSmile, 0.7f);
}

TEST_F(OptionBridgeTest, DerivedValuesFollowTheirSliders)
{
    open();
    // Cleared after opening, so that a request for a new start seen later comes from a slider
    // moved here.
    o.tracker.needReinit = false;
    slider(id::acceleration).slider->setValue(30);
    // Position 30 is an acceleration of 3.0, and 3.0 * 0.002 - 0.0014 = 0.0046. It applies without
    // setting needReinit, unlike the three sliders below.
    EXPECT_EQ(o.tracker.accelerationCoefficient, static_cast<float>(3.0 * 0.002 - 0.0014));
    EXPECT_FALSE(o.tracker.needReinit);

    slider(id::minMarks).slider->setValue(10);
    // The upper limit follows the minimum but not at a fixed distance: 10 gives 17, seven more,
    // and 14 gives 23, nine more.
    EXPECT_EQ(o.tracker.maxCorners, 17);
    slider(id::minMarks).slider->setValue(14);
    EXPECT_EQ(o.tracker.maxCorners, 23);
    // Reads the flag and clears it in one step, so the next check cannot pass on what this slider
    // left behind.
    EXPECT_TRUE(std::exchange(o.tracker.needReinit, false));

    slider(id::smoothing).slider->setValue(33);
    // ewmaAlpha is a double that holds a widened float; comparing it with a plain 0.33 would fail.
    EXPECT_EQ(o.tracker.ewmaAlpha, static_cast<double>(0.33f));
    EXPECT_TRUE(std::exchange(o.tracker.needReinit, false));

    slider(id::cellsPerWidth).slider->setValue(8);
    EXPECT_TRUE(std::exchange(o.tracker.needReinit, false));
}

TEST_F(OptionBridgeTest, CheckBoxesListAndEditBoxReachTheirSettings)
{
    open();
    // A negative count makes OpenCV go back to its default number of threads, which depends on the
    // machine, so it is measured here and not written as a constant.
    const int defaultThreads = (cv::setNumThreads(-1), cv::getNumThreads());
    CAdvancedTab& page = advanced();
    sent.clear();

    page.flipBox->click();
    EXPECT_TRUE(o.tracker.flipCameraFlag);
    page.equaliseBox->click();
    EXPECT_TRUE(o.tracker.needEqualize);
    page.soundBox->click();
    // Sound starts switched on, so one click turns it off, while the two boxes above start off.
    EXPECT_FALSE(o.mouse.needSound);
    page.multithreadingBox->click();
    EXPECT_TRUE(o.window.enableMultithreading);
    EXPECT_EQ(cv::getNumThreads(), defaultThreads);
    page.multithreadingBox->click();
    EXPECT_FALSE(o.window.enableMultithreading);
    // OpenCV's thread count holds for the whole process, so switching the option off must really
    // bring it down to one.
    EXPECT_EQ(cv::getNumThreads(), 1);
    EXPECT_EQ(sent,
              (std::vector<std::uintptr_t>{id::flip, id::equalise, id::sound, id::multithreading, id::multithreading}));

    sent.clear();
    page.keyboardEdit->clear();
    // Clearing the field can itself report a change, so the list is emptied again before the
    // typing.
    sent.clear();
    QTest::keyClicks(page.keyboardEdit, "osk");
    // One report for each typed letter: the setting follows the text while it is being edited.
    EXPECT_EQ(sent, (std::vector<std::uintptr_t>{id::keyboardPath, id::keyboardPath, id::keyboardPath}));
    EXPECT_EQ(o.window.editKeyboard, u"osk");

    page.languageList->setCurrentIndex(2);
    // Stands in for the user's choice, since setCurrentIndex alone does not emit activated.
    emit page.languageList->activated(2);
    EXPECT_EQ(o.window.langNum, 2);
}

// Calls the bridge directly with ids that stand for no setting, such as a button, a label, a
// heading, zero and an unused number. It must ignore them without a message to the user.
TEST_F(OptionBridgeTest, UnknownIdsChangeNothing)
{
    open();
    const SettingList before = settingsOf(o);
    for (int control : {0, id::ok, id::horSensitivityLabel, id::speedHeading, id::browse, 9999})
        bridge->onOptionChanged(control);
    EXPECT_EQ(settingsOf(o), before);
    EXPECT_TRUE(o.platform.messages.empty());
}

TEST_F(OptionBridgeTest, RepeatedSendsOfOneValueAreHarmless)
{
    open();
    slider(id::horSensitivity).slider->setValue(22);
    const SettingList once = settingsOf(o);
    for (int i = 0; i < 3; ++i)
        bridge->onOptionChanged(id::horSensitivity);
    EXPECT_EQ(settingsOf(o), once);
}

}  // namespace
