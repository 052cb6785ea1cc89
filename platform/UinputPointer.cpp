// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UinputPointer.h"

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
// Creates a virtual absolute pointing device through uinput and feeds it moves and button changes.
// The constructor opens and registers the device; after that the send methods turn each change
// into kernel input events, which take effect as a group once a frame is sent. A negative
// descriptor marks the pointer as not connected, and events are then dropped.
constexpr const char* devicePath = "/dev/uinput";
constexpr const char* deviceName = "Tevrona head pointer";

int openDevice() { return open(devicePath, O_WRONLY | O_NONBLOCK | O_CLOEXEC); }

// The device's make-up: three buttons and two absolute axes over the desktop.
bool setUp(int device, ScreenSize extent)
{
    // Event types, buttons and axes must be declared before UI_DEV_CREATE, which fixes them. The
    // first failure makes ok false and skips the remaining calls.
    bool ok = ioctl(device, UI_SET_EVBIT, EV_KEY) == 0 && ioctl(device, UI_SET_EVBIT, EV_ABS) == 0
              && ioctl(device, UI_SET_EVBIT, EV_SYN) == 0;
    for (int button : {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE})
        ok = ok && ioctl(device, UI_SET_KEYBIT, button) == 0;
    for (const auto& [axis, size] : {std::pair{ABS_X, extent.width}, std::pair{ABS_Y, extent.height}}) {
        uinput_abs_setup abs{};
        abs.code = static_cast<__u16>(axis);
        abs.absinfo.minimum = 0;
        // Both ends are included: a width of 1920 gives the range 0 to 1919.
        abs.absinfo.maximum = size - 1;
        ok = ok && ioctl(device, UI_SET_ABSBIT, axis) == 0 && ioctl(device, UI_ABS_SETUP, &abs) == 0;
    }
    uinput_setup setup{};
    setup.id.bustype = BUS_VIRTUAL;
    // The structure starts zeroed and the last byte is never written, so the name stays
    // terminated.
    std::strncpy(setup.name, deviceName, UINPUT_MAX_NAME_SIZE - 1);
    return ok && ioctl(device, UI_DEV_SETUP, &setup) == 0 && ioctl(device, UI_DEV_CREATE) == 0;
}
}  // namespace

std::string UinputPointer::problemOfError(int error)
{
    if (error == ENOENT || error == ENODEV || error == ENXIO)
        return "/dev/uinput does not exist: load its module with \"sudo modprobe uinput\" (Tevrona's package loads "
               "it at every start of the computer)";
    if (error == EACCES || error == EPERM)
        return "you may not use /dev/uinput: install Tevrona's package, whose udev rule gives the logged-in user "
               "access, then log out and in again";
    return std::string("/dev/uinput cannot be opened: ") + std::strerror(error);
}

// Only opens and closes the node, so no virtual device appears on the desktop during the check.
std::optional<std::string> UinputPointer::accessProblem()
{
    const int device = openDevice();
    if (device < 0)
        return problemOfError(errno);
    close(device);
    return std::nullopt;
}

UinputPointer::UinputPointer(ScreenSize desktop)
    : LastSetPointer({desktop.width / 2, desktop.height / 2}), extent(desktop)
{
    if (extent.width <= 0 || extent.height <= 0)
        return;
    device = openDevice();
    // A half-made device is closed and the descriptor reset, so that connected() reports false and
    // the destructor leaves it alone.
    if (device >= 0 && !setUp(device, extent)) {
        close(device);
        device = -1;
    }
}

UinputPointer::~UinputPointer()
{
    if (device < 0)
        return;
    ioctl(device, UI_DEV_DESTROY);
    close(device);
}

void UinputPointer::writeEvent(int type, int code, int value)
{
    if (device < 0)
        return;
    input_event event{};
    event.type = static_cast<__u16>(type);
    event.code = static_cast<__u16>(code);
    event.value = value;
    // A full kernel queue drops the event, as it would a real mouse's.
    [[maybe_unused]] const ssize_t written = write(device, &event, sizeof event);
}

void UinputPointer::sendMove(ScreenPoint to)
{
    // The axis ends at extent - 1, so on a 1920 wide desktop an x of 2000 is sent as 1919.
    writeEvent(EV_ABS, ABS_X, std::clamp(to.x, 0, extent.width - 1));
    writeEvent(EV_ABS, ABS_Y, std::clamp(to.y, 0, extent.height - 1));
}

void UinputPointer::sendButton(MouseButtonEvent change)
{
    writeEvent(EV_KEY, isLeft(change) ? BTN_LEFT : BTN_RIGHT, isPress(change) ? 1 : 0);
}

// The kernel groups events up to SYN_REPORT, so x and y written separately arrive as one move.
void UinputPointer::sendFrame() { writeEvent(EV_SYN, SYN_REPORT, 0); }
