#include "MouseDialog.h"

namespace {
constexpr unsigned leftDown = MOUSEEVENTF_LEFTDOWN;
constexpr unsigned leftUp = MOUSEEVENTF_LEFTUP;
constexpr unsigned absoluteMove = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
}

void MouseDialog::performClick()
{
    const ScreenSize screen = platform.primaryScreenSize();
    const double sx = 65535.0 / (screen.width - 1);
    const double sy = 65535.0 / (screen.height - 1);
    const MessageSink window = mainWindow;
    const ScreenPoint pointer = platform.pointerPosition();
    const int dx = static_cast<int>(pointer.x * sx);
    const int dy = static_cast<int>(pointer.y * sy);
    auto send = [&](unsigned message) {
        if (window)
            window(message, 0);
    };
    auto inject = [&](unsigned flags) { platform.sendMouseEvent(flags, dx, dy); };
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
        inject(absoluteMove);
        break;
    case ClickType::Double:
        inject(leftDown);
        inject(leftUp);
        if (doubleChosen) {
            inject(leftDown);
            inject(leftUp);
        }
        inject(absoluteMove);
        if (doubleChosen)
            sound();
        break;
    case ClickType::Right:
        // A right click on our own title bars would open their system menu.
        if (overMainCaption || overOptionsCaption)
            break;
        send(WM_APP_RESTORE_CLICK);
        inject(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_RIGHTDOWN);
        inject(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_RIGHTUP);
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
                inject(absoluteMove | leftDown);
                inject(absoluteMove);
            }
        } else {
            dragButtonUp = true;
            send(WM_APP_RESTORE_CLICK);
            if (!mainWindowDrag && !optionsWindowDrag) {
                inject(MOUSEEVENTF_ABSOLUTE | leftUp);
                inject(absoluteMove);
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
    platform.sendMouseEvent(MOUSEEVENTF_LEFTUP, 0, 0);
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
