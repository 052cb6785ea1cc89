// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MouseObserver.h"

#include "platform/XDisplay.h"

#include <QSocketNotifier>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

// Each early return leaves notifier null, which is how started() reports failure. The display
// stays open until the destructor in that case too.
MouseObserver::MouseObserver(std::function<void(const MouseActivity&)> callback)
    : callback(std::move(callback)), display(openXDisplay())
{
    if (!display)
        return;
    int event = 0, error = 0;
    // Both numbers go in as the version wanted and come back as the one the server supports: 2.2
    // gives 22 and passes, 2.0 gives 20 and is turned down.
    int major = 2, minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &xiOpcode, &event, &error)
        || XIQueryVersion(display, &major, &minor) != Success || major * 10 + minor < 22)
        return;

    // One bit per event type, sized for the highest event number.
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawMotion);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);

    // Devices plugged in later (a new physical mouse) are not XTEST devices, so the list
    // of injecting devices taken now stays right.
    findXTestDevices();
    XFlush(display);

    notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { readEvents(); });
}

MouseObserver::~MouseObserver()
{
    // The notifier watches the connection's file descriptor, so it must go before the display
    // closes it.
    notifier.reset();
    if (display)
        XCloseDisplay(display);
}

void MouseObserver::findXTestDevices()
{
    // True asks only for an existing atom. None therefore means that no device can carry the
    // property, and xtestDevices stays empty.
    const Atom xtestProperty = XInternAtom(display, "XTEST Device", True);
    if (xtestProperty == None)
        return;
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    for (int i = 0; i < count; ++i) {
        int propertyCount = 0;
        Atom* properties = XIListProperties(display, devices[i].deviceid, &propertyCount);
        for (int p = 0; p < propertyCount; ++p)
            if (properties[p] == xtestProperty)
                xtestDevices.insert(devices[i].deviceid);
        XFree(properties);
    }
    XIFreeDeviceInfo(devices);
}

void MouseObserver::readEvents()
{
    // Empties Xlib's queue on each wake-up: events already read from the socket would not make the
    // notifier fire again.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        // XGetEventData comes last because its success obliges us to call XFreeEventData, which a
        // later failing test would skip.
        if (cookie->type != GenericEvent || cookie->extension != xiOpcode || !XGetEventData(display, cookie))
            continue;
        const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
        MouseActivity activity;
        activity.injected = xtestDevices.count(raw->sourceid) > 0;
        bool known = true;
        switch (cookie->evtype) {
        case XI_RawMotion: activity.kind = MouseActivity::Kind::Move; break;
        case XI_RawButtonPress:
        case XI_RawButtonRelease: {
            const bool press = cookie->evtype == XI_RawButtonPress;
            // Button 1 is the left one. Wheel steps also arrive as buttons (4 and 5 for vertical
            // scrolling), so they count as OtherButton.
            if (raw->detail == 1)
                activity.kind = press ? MouseActivity::Kind::LeftDown : MouseActivity::Kind::LeftUp;
            else
                activity.kind = MouseActivity::Kind::OtherButton;
            break;
        }
        default: known = false;
        }
        XFreeEventData(display, cookie);
        if (known)
            callback(activity);
    }
}
