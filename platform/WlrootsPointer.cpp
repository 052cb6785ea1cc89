// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WlrootsPointer.h"

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <string_view>

namespace {
// One pass over the compositor's globals: the caller sets bind, announceGlobal fills in the rest
// while readGlobals waits. managerOffered is set even when nothing is bound, so offered() can ask
// without creating a manager.
struct Globals {
    wl_registry* registry = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
    bool bind = true;  // false: only see whether the manager is there
    bool managerOffered = false;
};

void announceGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto& globals = *static_cast<Globals*>(data);
    const std::string_view offered = interface;
    if (offered == zwlr_virtual_pointer_manager_v1_interface.name) {
        globals.managerOffered = true;
        // The first manager is kept. Binding a second announcement would overwrite the pointer and
        // leave the earlier proxy undestroyed.
        if (globals.bind && !globals.manager)
            globals.manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

const wl_registry_listener registryListener = {announceGlobal, [](void*, wl_registry*, uint32_t) {}};

// Reads the compositor's globals into globals; false without a compositor.
bool readGlobals(wl_display* display, Globals& globals)
{
    // wl_display_connect returns null when there is no compositor to reach, and both callers pass
    // its result on unchecked.
    if (!display)
        return false;
    globals.registry = wl_display_get_registry(display);
    wl_registry_add_listener(globals.registry, &registryListener, &globals);
    // The announcements arrive as events, so the listener has run for the existing globals only
    // once this roundtrip is over. A negative result means the connection failed.
    const bool answered = wl_display_roundtrip(display) >= 0;
    // The listener holds the address of the caller's local Globals, so the registry must not
    // outlive this call. A manager bound through it is an object of its own and stays valid.
    wl_registry_destroy(globals.registry);
    return answered;
}

std::uint32_t eventTime()
{
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the value wraps after about 49.7 days of steady clock
    // time; it is a running timestamp, not a time of day.
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

bool WlrootsPointer::offered()
{
    wl_display* display = wl_display_connect(nullptr);
    Globals globals;
    globals.bind = false;
    const bool answered = readGlobals(display, globals);
    if (display)
        wl_display_disconnect(display);
    return answered && globals.managerOffered;
}

WlrootsPointer::WlrootsPointer(ScreenSize desktop)
    : LastSetPointer({desktop.width / 2, desktop.height / 2}), extent(desktop), display(wl_display_connect(nullptr))
{
    Globals globals;
    if (!readGlobals(display, globals))
        return;
    manager = globals.manager;
    // An empty extent leaves pointer null, which turns the send methods into no-ops. sendMove
    // relies on this: with a width of 0 its clamp would get the bounds 0 and -1, which std::clamp
    // does not allow.
    if (manager && extent.width > 0 && extent.height > 0) {
        pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, nullptr);  // the default seat
        wl_display_flush(display);
    }
}

WlrootsPointer::~WlrootsPointer()
{
    // Proxies go before the connection they belong to, and the flush below sends their destroy
    // requests, which are only buffered until then.
    if (pointer)
        zwlr_virtual_pointer_v1_destroy(pointer);
    if (manager)
        zwlr_virtual_pointer_manager_v1_destroy(manager);
    if (display) {
        wl_display_flush(display);
        wl_display_disconnect(display);
    }
}

void WlrootsPointer::sendMove(ScreenPoint to)
{
    if (!pointer)
        return;
    // The extent's last pixel is width - 1: x / width then never reaches the layout's edge.
    const auto x = static_cast<std::uint32_t>(std::clamp(to.x, 0, extent.width - 1));
    // With an extent of 1920 x 1080, a move to (2500, -5) is sent as (1919, 0) out of 1920 x 1080.
    const auto y = static_cast<std::uint32_t>(std::clamp(to.y, 0, extent.height - 1));
    zwlr_virtual_pointer_v1_motion_absolute(pointer, eventTime(), x, y, static_cast<std::uint32_t>(extent.width),
                                            static_cast<std::uint32_t>(extent.height));
}

void WlrootsPointer::sendButton(MouseButtonEvent change)
{
    if (!pointer)
        return;
    zwlr_virtual_pointer_v1_button(pointer, eventTime(), isLeft(change) ? BTN_LEFT : BTN_RIGHT,
                                   isPress(change) ? WL_POINTER_BUTTON_STATE_PRESSED
                                                   : WL_POINTER_BUTTON_STATE_RELEASED);
}

void WlrootsPointer::sendFrame()
{
    if (!pointer)
        return;
    // The frame closes the group of moves and buttons sent before it, so the compositor takes them
    // as one event. Those requests sit in the client's buffer until the flush.
    zwlr_virtual_pointer_v1_frame(pointer);
    wl_display_flush(display);
    readWithoutWaiting();
}

// The compositor's few messages to us (new globals, errors) are read as they come, so they
// never fill the connection's buffer; nothing waits for them.
void WlrootsPointer::readWithoutWaiting()
{
    // Preparing a read fails while events are still queued, so these are dispatched first until
    // the queue is empty.
    while (wl_display_prepare_read(display) != 0)
        wl_display_dispatch_pending(display);
    pollfd ready{wl_display_get_fd(display), POLLIN, 0};
    // The zero timeout makes poll only look. A successful prepare must be paired with a read or a
    // cancel, hence the else branch.
    if (poll(&ready, 1, 0) > 0)
        wl_display_read_events(display);
    else
        wl_display_cancel_read(display);
    // Reading only queues the events; this runs their handlers.
    wl_display_dispatch_pending(display);
}
