// SPDX-License-Identifier: GPL-3.0-or-later
#include "actuation/MouseDialog.h"

#include <cmath>
#include <numbers>

namespace {
// Label symbols, UTF-8.
const std::string neutralFace = "\xF0\x9F\x98\x90";          // U+1F610
const std::string slightlySmilingFace = "\xF0\x9F\x99\x82";  // U+1F642
const std::string circledOne = "\xE2\x91\xA0";               // U+2460
const std::string circledTwo = "\xE2\x91\xA1";               // U+2461
const std::string crossMark = "\xE2\x9D\x8C";                // U+274C

struct StateLook {
    const std::string& text;
    int colourIndex;
};

StateLook lookOf(ProgressState state)
{
    static const std::string empty;
    switch (state) {
    case ProgressState::NoFace: return {empty, 0};
    case ProgressState::Idle: return {neutralFace, 1};
    case ProgressState::Smiling: return {slightlySmilingFace, 2};
    case ProgressState::SingleArmed: return {circledOne, 3};
    case ProgressState::DoubleArmed: return {circledTwo, 4};
    case ProgressState::Overtime: return {crossMark, 5};
    }
    return {empty, 0};
}

// A timer's value in seconds, counted in whole milliseconds of 100 ns ticks.
double readTimer(std::int64_t now, std::int64_t start, bool running)
{
    if (!running)
        return 0.0;
    return static_cast<double>((now - start) / 10000) / 1000.0;
}
}  // namespace

void MouseDialog::computeWindowEnds()
{
    singleEnd = secOneClick + secSmile;
    doubleEnd = singleEnd + secDoubleClick;
    singleLimit = singleEnd + releaseGrace;
    doubleLimit = doubleEnd + releaseGrace;
}

void MouseDialog::redraw()
{
    FollowerLook look;
    look.rgb = colours[currentColour];
    look.diameter = diameter;
    look.pieEndX = pieEnd[0];
    look.pieEndY = pieEnd[1];
    // The pie's two radial points are whole pixels; when the second lies on the first
    // radius (3 o'clock) the whole disc is drawn.
    const int d = static_cast<int>(diameter);
    const int centre = static_cast<int>(diameter / 2);
    look.fullDisc = static_cast<int>(pieEnd[1]) == centre && static_cast<int>(pieEnd[0]) > centre
                    && static_cast<int>(pieEnd[0]) <= d;
    look.label = labelText;
    platform.paintFollower(look);
}

void MouseDialog::enterState(ProgressState state, const std::string& text, int colourIndex)
{
    labelText = text;
    currentColour = colourIndex;
    redraw();
    progressState = static_cast<int>(state);
}

void MouseDialog::showIdle()
{
    // The disc is made full before the paint, so the new state never shows an old pie.
    pieEnd[0] = diameter;
    pieEnd[1] = diameter / 2;
    const StateLook look = lookOf(ProgressState::Idle);
    enterState(ProgressState::Idle, look.text, look.colourIndex);
}

void MouseDialog::showNoFace()
{
    pieEnd[0] = diameter;
    pieEnd[1] = diameter / 2;
    const StateLook look = lookOf(ProgressState::NoFace);
    enterState(ProgressState::NoFace, look.text, look.colourIndex);
}

// The follower window belongs to the user-interface thread: the detector's change is handed
// over there, where it is made only if the state still differs.
void MouseDialog::requestFaceIndicator(bool faceSeen)
{
    const auto wanted = static_cast<int>(faceSeen ? ProgressState::Idle : ProgressState::NoFace);
    if (progressState == wanted)
        return;
    platform.postToUiThread([this, faceSeen, wanted, epoch = faceIndicatorEpoch.load()] {
        if (progressState == wanted || epoch != faceIndicatorEpoch)
            return;
        if (faceSeen)
            showIdle();
        else
            showNoFace();
    });
}

void MouseDialog::forgetFace()
{
    ++faceIndicatorEpoch;
    showNoFace();
}

void MouseDialog::idleTriggerTimers()
{
    smileTimerIdle = true;
    smileTimerRunning = false;
    dwellTimerIdle = true;
    dwellTimerRunning = false;
    // A smile cut off here is no release: it gives no click.
    noClickOnRelease = true;
}

void MouseDialog::restartTriggerTimers()
{
    idleTriggerTimers();
    // The pie of a timing that no longer runs would promise a click.
    const auto state = static_cast<ProgressState>(progressState.load());
    if (state != ProgressState::Idle && state != ProgressState::NoFace)
        showIdle();
}

void MouseDialog::onFaceAbsent()
{
    idleTriggerTimers();
    if (progressState != static_cast<int>(ProgressState::NoFace))
        showNoFace();
}

void MouseDialog::updateProgress(double value, bool dwellMode, bool quickMode)
{
    const bool doubleKind = clickType == ClickType::Double;
    ProgressState state;
    float divisor;
    if (dwellMode) {
        state = doubleKind ? ProgressState::DoubleArmed : ProgressState::SingleArmed;
        divisor = dwellDuration;
    } else if (quickMode) {
        state = ProgressState::Smiling;
        divisor = secQuickClick;
    } else {
        if (value > smileLimit)
            return;  // the smile ran over: the display stays as it is
        divisor = doubleKind ? doubleEnd : singleEnd;
        if (value <= 0)
            state = ProgressState::Idle;
        else if (value <= secSmile)
            state = ProgressState::Smiling;
        else if (value <= singleEnd)
            state = ProgressState::SingleArmed;
        else if (doubleKind && value <= doubleEnd)
            state = ProgressState::DoubleArmed;
        else
            state = ProgressState::Overtime;
    }

    if (static_cast<int>(state) != progressState) {
        if (state == ProgressState::Idle) {
            showIdle();
        } else {
            const StateLook look = lookOf(state);
            enterState(state, look.text, look.colourIndex);
        }
    }
    progress = static_cast<float>(value / divisor);
    // A window of no length (its settings absent from config.xml read as 0) has run out
    // once it has begun.
    if (!std::isfinite(progress))
        progress = value > 0 ? 1.0f : 0.0f;
    const double theta = progress * 2 * std::numbers::pi;
    const double half = diameter / 2;
    pieEnd[0] = static_cast<float>(half + half * std::cos(theta));
    pieEnd[1] = static_cast<float>(half + half * std::sin(theta));
}

void MouseDialog::onDwellStep(float motion)
{
    if (motion < dwellDisp) {
        if (dwellTimerIdle) {
            dwellStartTime = platform.ticks();
            dwellTimerRunning = true;
            platform.setFollowerVisible(true);
            doubleChosen = true;
        }
        dwellTimerIdle = false;
        const double t = elapsedSeconds = readTimer(platform.ticks(), dwellStartTime, dwellTimerRunning);
        if (t <= secDwellStartTime)
            return;
        if (t < secDwellStartTime + dwellDuration) {
            updateProgress(t - secDwellStartTime, true, false);
            redraw();
            return;
        }
        performClick();
    }
    // A click, or motion: back to idle; the next still frame starts a new timer.
    dwellTimerRunning = false;
    if (progressState != static_cast<int>(ProgressState::Idle))
        showIdle();
    redraw();
    dwellTimerIdle = true;
}

void MouseDialog::onQuickSmileStep(bool smiling)
{
    if (!smiling) {
        smileTimerRunning = false;
        if (progressState != static_cast<int>(ProgressState::Idle))
            showIdle();
        redraw();
        smileTimerIdle = true;
        return;
    }
    if (smileTimerIdle) {
        smileStartTime = platform.ticks();
        smileTimerRunning = true;
        doubleChosen = true;
    }
    smileTimerIdle = false;
    const double t = elapsedSeconds = readTimer(platform.ticks(), smileStartTime, smileTimerRunning);
    if (t < secQuickClick) {
        updateProgress(t, false, true);
        redraw();
        return;
    }
    performClick();
    // The timer stays stopped but not idle: the same smile cannot click again.
    smileTimerRunning = false;
    if (progressState != static_cast<int>(ProgressState::Idle))
        showIdle();
    redraw();
}

void MouseDialog::onSmileStep(bool smiling)
{
    const bool doubleKind = clickType == ClickType::Double;
    if (smiling) {
        if (smileTimerIdle) {
            computeWindowEnds();
            elapsedSeconds = 0;
            if (clickType == ClickType::Single)
                smileLimit = singleLimit;
            else if (doubleKind)
                smileLimit = doubleLimit;
            smileStartTime = platform.ticks();
            smileTimerRunning = true;
        }
        smileTimerIdle = false;
        noClickOnRelease = false;
        doubleChosen = false;
        const double t = elapsedSeconds = readTimer(platform.ticks(), smileStartTime, smileTimerRunning);
        updateProgress(t, false, false);
        redraw();
        if (t >= smileLimit)
            return;
        if (t <= secSmile) {
            noClickOnRelease = true;  // too short to click
            return;
        }
        if (doubleKind)
            doubleChosen = t >= singleEnd && t < doubleEnd;
        // In the Double kind a release is honoured for as long as the display offers a
        // double click; from doubleEnd on it shows Overtime and gives nothing.
        const float releaseLimit = doubleKind ? doubleEnd : singleLimit;
        noClickOnRelease = t >= releaseLimit;
        return;
    }

    if (elapsedSeconds > smileLimit) {
        noClickOnRelease = true;
        elapsedSeconds = 0;
        smileTimerRunning = false;
        redraw();
    }
    if (!noClickOnRelease) {
        performClick();
        noClickOnRelease = true;
    }
    smileTimerRunning = false;
    smileTimerIdle = true;
    if (progressState != static_cast<int>(ProgressState::Idle))
        showIdle();
    redraw();
}
