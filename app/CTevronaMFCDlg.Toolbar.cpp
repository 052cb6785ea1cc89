// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbar commands: click kind, trigger method, timing, and the buttons that open
// other windows or programs.
#include "app/CTevronaMFCDlg.h"

#include "tracking/FaceTracker.h"
#include "app/GuideWindow.h"
#include "app/MainWindowTexts.h"
#include "actuation/MouseDialog.h"
#include "app/options/OptionBridge.h"
#include "app/options/OptionsDlg.h"
#include "app/OptionsPlacement.h"
#include "app/UserGuide.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScreen>

// The chosen kind shows in colour, the three others plain.
void CTevronaMFCDlg::showClickKind(ClickType kind)
{
    setImage(ToolbarButton::SingleClick,
             kind == ClickType::Single ? ButtonImage::SingleActive : ButtonImage::SingleIdle);
    setImage(ToolbarButton::DoubleClick,
             kind == ClickType::Double ? ButtonImage::DoubleActive : ButtonImage::DoubleIdle);
    setImage(ToolbarButton::RightClick, kind == ClickType::Right ? ButtonImage::RightActive : ButtonImage::RightIdle);
    setImage(ToolbarButton::Drag, kind == ClickType::Drag ? ButtonImage::DragActive : ButtonImage::DragIdle);
    // The callers set smileLimit themselves afterwards, so a new click kind needs both its images
    // here and a limit in its own handler.
    mouseDialog->clickType = kind;
}

// Besides the toolbar button, restoreLeftClick(false) and showSettingImages come through here, so
// images, clickType, limit and leftClickDouble change together.
void CTevronaMFCDlg::OnSingleClick()
{
    showClickKind(ClickType::Single);
    mouseDialog->smileLimit = mouseDialog->singleLimit;
    mouseDialog->leftClickDouble = false;
}

void CTevronaMFCDlg::OnDoubleClick()
{
    showClickKind(ClickType::Double);
    // A double click has a smile limit of its own; single, right and drag share singleLimit.
    mouseDialog->smileLimit = mouseDialog->doubleLimit;
    mouseDialog->leftClickDouble = true;
}

// Right and drag are one-time kinds: leftClickDouble keeps the left kind to return to.
void CTevronaMFCDlg::OnRightClick()
{
    showClickKind(ClickType::Right);
    mouseDialog->smileLimit = mouseDialog->singleLimit;
}

void CTevronaMFCDlg::OnDragClick()
{
    showClickKind(ClickType::Drag);
    mouseDialog->smileLimit = mouseDialog->singleLimit;
}

void CTevronaMFCDlg::OnGeometricSmile()
{
    FaceTracker& tracker = *faceTracker;
    // A smile method can be switched off only while the other one is on, so a press here never
    // leaves the user without a trigger. With both on, geometric goes off; with geometric alone it
    // stays on; coming from dwelling, where both are off, it goes on.
    if (tracker.detectSmileGeoFlag && tracker.detectSmileAIFlag) {
        tracker.detectSmileGeoFlag = false;
        setImage(ToolbarButton::GeometricSmile, ButtonImage::GeometricIdle);
    } else {
        tracker.detectSmileGeoFlag = true;
        setImage(ToolbarButton::GeometricSmile, ButtonImage::GeometricActive);
    }
    // Dwelling and smiling exclude each other: choosing a smile method ends dwelling, even when
    // the press switched this method off.
    tracker.detectDwellFlag = false;
    setImage(ToolbarButton::Dwell, ButtonImage::DwellIdle);
    redraw({ToolbarButton::Dwell, ToolbarButton::GeometricSmile});
}

void CTevronaMFCDlg::OnAiSmile()
{
    FaceTracker& tracker = *faceTracker;
    // The mirror of OnGeometricSmile: the classifier goes off only if the geometric method
    // remains.
    if (tracker.detectSmileGeoFlag && tracker.detectSmileAIFlag) {
        tracker.detectSmileAIFlag = false;
        setImage(ToolbarButton::ClassifierSmile, ButtonImage::ClassifierIdle);
    } else {
        tracker.detectSmileAIFlag = true;
        setImage(ToolbarButton::ClassifierSmile, ButtonImage::ClassifierActive);
    }
    tracker.detectDwellFlag = false;
    setImage(ToolbarButton::Dwell, ButtonImage::DwellIdle);
    redraw({ToolbarButton::Dwell, ToolbarButton::ClassifierSmile});
}

// Not a toggle: a second press leaves dwelling on, and a press on either smile button ends it. As
// both smile flags are cleared here, that press then turns on just its own method.
void CTevronaMFCDlg::OnDwell()
{
    FaceTracker& tracker = *faceTracker;
    tracker.detectDwellFlag = true;
    setImage(ToolbarButton::Dwell, ButtonImage::DwellActive);
    tracker.detectSmileAIFlag = false;
    tracker.detectSmileGeoFlag = false;
    setImage(ToolbarButton::ClassifierSmile, ButtonImage::ClassifierIdle);
    setImage(ToolbarButton::GeometricSmile, ButtonImage::GeometricIdle);
    redraw({ToolbarButton::Dwell, ToolbarButton::ClassifierSmile, ToolbarButton::GeometricSmile});
}

void CTevronaMFCDlg::OnQuickClick()
{
    // The image is chosen from the old value, before the flip: if isQuickClick was true, the
    // button now shows TimedClick and the flag becomes false. With the two lines swapped, the
    // picture would contradict showSettingImages.
    setImage(ToolbarButton::QuickClick, faceTracker->isQuickClick ? ButtonImage::TimedClick : ButtonImage::QuickClick);
    faceTracker->isQuickClick = !faceTracker->isQuickClick;
}

void CTevronaMFCDlg::OnOptions()
{
    // Made at the first press and then kept, so later presses only show or hide it. The window
    // comes first because the bridge is built on it; until then optionChanged does nothing.
    if (!optionsWindow) {
        optionsWindow = std::make_unique<OptionsDlg>(*this, *mouseDialog, platform, this);
        optionBridge = std::make_unique<OptionBridge>(*faceTracker, *mouseDialog, *this, *optionsWindow, platform);
    }
    optionBridge->refreshOptionPages();

    placeOptionsWindow();
    optionsWindow->setVisible(!optionsWindow->isVisible());
}

void CTevronaMFCDlg::placeOptionsWindow()
{
    const QRect main = frameGeometry();
    // Before the window manager framed it, the options window gets the main window's frame.
    const QSize frame = optionsWindow->isVisible() ? optionsWindow->frameGeometry().size() - optionsWindow->size()
                                                   : main.size() - size();
    const QPushButton* exit = buttons.at(ToolbarButton::Exit);
    const QPoint toolbarBottom = exit->mapToGlobal(QPoint(0, exit->height()));
    // QRect's right and bottom edges are inclusive, hence the -1: if the buttons end at a mapped y
    // of 84, the strip's last row is 83. The strip starts at the frame's corner, so it covers the
    // caption too.
    const QRect toolbar(main.topLeft(), QPoint(main.right(), toolbarBottom.y() - 1));
    // The leading :: picks the free function; without it the name would mean this member. It gets
    // sizes with the frame added, to match the main window's frame rectangle.
    const OptionsPlacement place =
        ::placeOptionsWindow(main, toolbar, optionsWindow->sizeHint() + frame, optionsWindow->minimumSizeHint() + frame,
                             screen()->availableGeometry());
    if (place.main)
        move(*place.main);
    // resize() takes the size without the frame, so the frame is subtracted again, while move()
    // places the frame's corner.
    optionsWindow->resize(place.options.size() - frame);
    optionsWindow->move(place.options.topLeft());
}

void CTevronaMFCDlg::OnTogglePreview()
{
    // The press flips whatever the flag says, which is why showResetSettings first puts the old
    // value back before calling this.
    if (faceTracker->showVideoFlag) {
        faceTracker->showVideoFlag = false;
        setImage(ToolbarButton::Preview, ButtonImage::PreviewHidden);
        collapsePreview();
    } else {
        faceTracker->showVideoFlag = true;
        setImage(ToolbarButton::Preview, ButtonImage::PreviewShown);
        expandPreview();
    }
}

void CTevronaMFCDlg::OnKeyboard()
{
    // A box, not a flash over the preview: it stays until read, with the preview hidden too.
    if (editKeyboard.empty()) {
        platform.messageBox(
            mainWindowText(files.dataFolder, langNum, MainWindowText::KeyboardPathMissing).toStdString());
        return;
    }
    if (platform.launchProgram(QString::fromStdU16String(editKeyboard).toStdString()))
        return;
    platform.messageBox(
        "Can't open onscreen keyboard.\nInstallation of onboard is recommended: sudo apt-get install onboard",
        [this] { openUserGuide("keyboard"); });
}

void CTevronaMFCDlg::OnWebPage() { openUserGuide(); }

void CTevronaMFCDlg::openUserGuide(const std::string& section)
{
    // The section is captured by value, so the callback does not depend on the caller's string
    // still existing.
    platform.openUrl(UserGuide::address(files.dataFolder, section), [this, section] {
        if (!guideWindow)
            guideWindow = new GuideWindow(QString::fromStdString(files.dataFolder + UserGuide::fileName),
                                          mainWindowText(files.dataFolder, langNum, MainWindowText::CloseButton), this);
        guideWindow->showSection(QString::fromStdString(section));
        guideWindow->show();
        guideWindow->raise();
    });
}

// Unticked, the countdown stops; ticked again, it starts over. The box stays usable until
// tracking starts.
void CTevronaMFCDlg::OnCountdownBox()
{
    // clicked arrives after the box has changed, so this reads the new state.
    if (countdownCheck->isChecked()) {
        startCountdown();
        return;
    }
    cancelCountdown(countdownPrefix);
    // cancelCountdown disables the box, as a real start needs; here it must be enabled again
    // afterwards, or the user could not tick it once more.
    countdownCheck->setEnabled(true);
}
