// SPDX-License-Identifier: GPL-3.0-or-later
#include "actuation/MouseDialog.h"

namespace {
constexpr MouseInput leftDown{.button = MouseButtonEvent::LeftPress};
constexpr MouseInput leftUp{.button = MouseButtonEvent::LeftRelease};
constexpr MouseInput rightDown{.button = MouseButtonEvent::RightPress};
constexpr MouseInput rightUp{.button = MouseButtonEvent::RightRelease};
}  // namespace

void MouseDialog::performClick()
{
    // The click ends with a move to where it began: the pointer stays, and what lies under
    // it sees a fresh move after the click.
    const ScreenPoint pointer = platform.pointerPosition();
    const MouseInput moveHere{.moveTo = pointer};
    const MouseInput moveHereAndPress{.moveTo = pointer, .button = MouseButtonEvent::LeftPress};
    auto restoreLeftClick = [&] {
        if (mainWindow)
            mainWindow->restoreLeftClick(leftClickDouble);
    };
    auto inject = [&](const MouseInput& input) { platform.sendMouseInput(input); };
    auto sound = [&] {
        if (audioReady && needSound)
            playClickSound();
    };

    sound();
    if (mainWindow)
        mainWindow->onOwnInput();

    switch (clickType) {
    case ClickType::Single:
        inject(leftDown);
        inject(leftUp);
        inject(moveHere);
        break;
    case ClickType::Double:
        inject(leftDown);
        inject(leftUp);
        if (doubleChosen) {
            inject(leftDown);
            inject(leftUp);
        }
        inject(moveHere);
        if (doubleChosen)
            sound();
        break;
    case ClickType::Right:
        // A right click on our own title bars would open their system menu.
        if (overMainCaption || overOptionsCaption)
            break;
        restoreLeftClick();
        inject(rightDown);
        inject(rightUp);
        break;
    case ClickType::Drag:
        if (dragButtonUp) {
            dragButtonUp = false;
            // Our own windows are dragged by the engine, not by a held button.
            if (overMainCaption)
                mainWindowDrag = true;
            else if (overOptionsCaption)
                optionsWindowDrag = true;
            else {
                inject(moveHereAndPress);
                inject(moveHere);
            }
        } else {
            dragButtonUp = true;
            restoreLeftClick();
            if (!mainWindowDrag && !optionsWindowDrag) {
                inject(leftUp);
                inject(moveHere);
            } else {
                mainWindowDrag = false;
                optionsWindowDrag = false;
            }
        }
        break;
    }
}

void MouseDialog::releaseDragPress()
{
    if (dragButtonUp || mainWindowDrag || optionsWindowDrag)
        return;
    dragButtonUp = true;
    platform.sendMouseInput(leftUp);
}

void MouseDialog::onPointerStep(const PointerStep& step)
{
    if (clickType != ClickType::Drag || !mainWindow)
        return;
    if (mainWindowDrag)
        mainWindow->dragMainWindow(step);
    if (optionsWindowDrag)
        mainWindow->dragOptionsWindow(step);
}
