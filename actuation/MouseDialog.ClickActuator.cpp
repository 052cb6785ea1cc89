// SPDX-License-Identifier: GPL-3.0-or-later
#include "MouseDialog.h"

namespace {
constexpr MouseInput leftDown{.button = MouseButtonEvent::LeftPress};
constexpr MouseInput leftUp{.button = MouseButtonEvent::LeftRelease};
constexpr MouseInput rightDown{.button = MouseButtonEvent::RightPress};
constexpr MouseInput rightUp{.button = MouseButtonEvent::RightRelease};
}  // namespace

void MouseDialog::performClick()
{
    const MessageSink window = mainWindow;
    // The click ends with a move to where it began: the pointer stays, and what lies under
    // it sees a fresh move after the click.
    const ScreenPoint pointer = platform.pointerPosition();
    const MouseInput moveHere{.moveTo = pointer};
    const MouseInput moveHereAndPress{.moveTo = pointer, .button = MouseButtonEvent::LeftPress};
    auto send = [&](unsigned message) {
        if (window)
            window(message, 0);
    };
    auto inject = [&](const MouseInput& input) { platform.sendMouseInput(input); };
    auto sound = [&] {
        if (audioReady && needSound)
            playClickSound();
    };

    sound();
    // Tells the main window that the mouse activity that follows is our own.
    send(WM_APP_SYNTHETIC_INPUT);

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
        send(WM_APP_RESTORE_CLICK);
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
            send(WM_APP_RESTORE_CLICK);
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

void MouseDialog::onPointerStep()
{
    if (clickType != ClickType::Drag || !mainWindow)
        return;
    if (mainWindowDrag)
        mainWindow(WM_APP_DRAG_MAIN_WINDOW, 0);
    if (optionsWindowDrag)
        mainWindow(WM_APP_DRAG_OPTIONS_WINDOW, 0);
}
