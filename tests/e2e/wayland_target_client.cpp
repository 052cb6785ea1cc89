// SPDX-License-Identifier: GPL-3.0-or-later
// A plain Wayland client for the end-to-end suite: one window, "target", that writes every
// pointer event it receives, one line each, to a log file:
//   ready WIDTH HEIGHT        (the window is on screen at this size)
//   enter X Y T | motion X Y T  (surface coordinates; T: when it arrived, CLOCK_MONOTONIC ns)
//   press|release BUTTON        (linux input event code)
//   leave T
//
// usage: e2e_wayland_target_client --log FILE [--maximized]

#include "xdg-shell-client-protocol.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

namespace {

// Puts one window on screen through xdg-shell and turns the pointer events it gets into log lines.
// The listeners share a single Client, passed as their user data: the registry fills in the
// globals, the seat supplies the pointer, and the configure events set the size and draw. The
// globals must be bound before the surface is created, and the first buffer waits for the first
// configure. From then on the work happens in callbacks run by the dispatch loop, until the
// compositor asks the window to close or the connection fails.
struct Client {
    FILE* log = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    wl_pointer* pointer = nullptr;
    xdg_wm_base* shell = nullptr;
    wl_surface* surface = nullptr;
    xdg_surface* shellSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    int width = 640, height = 480;
    bool shown = false;
    bool closed = false;
};

void note(Client& client, const char* format, auto... values)
{
    std::fprintf(client.log, format, values...);
    std::fputc('\n', client.log);
    // Flushed line by line, so that a reader following the file sees an event while the client
    // still runs.
    std::fflush(client.log);
}

// A white buffer of the window's size.
wl_buffer* whiteBuffer(Client& client)
{
    // Four bytes a pixel: at 640x480 the stride is 2560 and the size 1228800 bytes.
    const int stride = client.width * 4, size = stride * client.height;
    const int fd = memfd_create("target", 0);
    if (fd < 0 || ftruncate(fd, size) != 0)
        return nullptr;
    // MAP_SHARED puts the pixels in the file behind fd, which the compositor maps too; a private
    // mapping would keep them here.
    void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    std::memset(pixels, 0xff, size);
    munmap(pixels, size);
    wl_shm_pool* pool = wl_shm_create_pool(client.shm, fd, size);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, client.width, client.height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, so pool and descriptor can go once the buffer
    // exists.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// Entries follow the order of the protocol's events. The unused ones are empty functions, not
// null, because libwayland aborts when an event arrives for a null entry.
const wl_pointer_listener pointerListener = {
    [](void* data, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t x, wl_fixed_t y) {
        // Fixed-point coordinates lose their fraction here: 10.75 is logged as 10.
        note(*static_cast<Client*>(data), "enter %d %d %lld", wl_fixed_to_int(x), wl_fixed_to_int(y),
             monotonicNanoseconds());
    },
    [](void* data, wl_pointer*, uint32_t, wl_surface*) {
        note(*static_cast<Client*>(data), "leave %lld", monotonicNanoseconds());
    },
    [](void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
        note(*static_cast<Client*>(data), "motion %d %d %lld", wl_fixed_to_int(x), wl_fixed_to_int(y),
             monotonicNanoseconds());
    },
    [](void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
        note(*static_cast<Client*>(data), "%s %u", state == WL_POINTER_BUTTON_STATE_PRESSED ? "press" : "release",
             button);
    },
    [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
};

const wl_seat_listener seatListener = {
    [](void* data, wl_seat* seat, uint32_t capabilities) {
        auto& client = *static_cast<Client*>(data);
        // Capabilities can be announced again when devices come or go; the check keeps a single
        // pointer, so no event is logged twice.
        if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !client.pointer) {
            client.pointer = wl_seat_get_pointer(seat);
            wl_pointer_add_listener(client.pointer, &pointerListener, &client);
        }
    },
    [](void*, wl_seat*, const char*) {},
};

// A compositor may treat a client that leaves its pings unanswered as hung.
const xdg_wm_base_listener shellListener = {
    [](void*, xdg_wm_base* shell, uint32_t serial) { xdg_wm_base_pong(shell, serial); },
};

const xdg_surface_listener shellSurfaceListener = {
    [](void* data, xdg_surface* surface, uint32_t serial) {
        auto& client = *static_cast<Client*>(data);
        // The acknowledgement must precede the commit that answers this configure. The size was
        // already stored by toplevelListener, since the toplevel's configure comes before the
        // surface's.
        xdg_surface_ack_configure(surface, serial);
        if (wl_buffer* buffer = whiteBuffer(client)) {
            wl_surface_attach(client.surface, buffer, 0, 0);
            wl_surface_damage(client.surface, 0, 0, client.width, client.height);
        }
        wl_surface_commit(client.surface);
        // Later configures redraw at the new size but write no second "ready" line.
        if (!client.shown) {
            client.shown = true;
            note(client, "ready %d %d", client.width, client.height);
        }
    },
};

const xdg_toplevel_listener toplevelListener = {
    [](void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
        auto& client = *static_cast<Client*>(data);
        // A zero size leaves the choice to the client, so the last size stays, 640x480 at first.
        if (width > 0 && height > 0)
            client.width = width, client.height = height;
    },
    [](void* data, xdg_toplevel*) { static_cast<Client*>(data)->closed = true; },
    [](void*, xdg_toplevel*, int32_t, int32_t) {},
    [](void*, xdg_toplevel*, wl_array*) {},
};

void announceGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto& client = *static_cast<Client*>(data);
    // A string_view compares the text; comparing the two char pointers would compare addresses.
    const std::string_view offered = interface;
    if (offered == wl_compositor_interface.name)
        client.compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (offered == wl_shm_interface.name)
        client.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (offered == xdg_wm_base_interface.name) {
        client.shell = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
        xdg_wm_base_add_listener(client.shell, &shellListener, &client);
    } else if (offered == wl_seat_interface.name && !client.seat) {
        // Only the first seat is bound. Version 5 brings the frame and axis detail events, which
        // pointerListener has entries for.
        client.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 5));
        wl_seat_add_listener(client.seat, &seatListener, &client);
    }
}

const wl_registry_listener registryListener = {announceGlobal, [](void*, wl_registry*, uint32_t) {}};

}  // namespace

int main(int argc, char** argv)
{
    // A fourth argument other than --maximized leaves this false, and the next check then prints
    // the usage. That check tests argc first, so argv[1] is not read when it is absent.
    const bool maximized = argc == 4 && std::string_view(argv[3]) == "--maximized";
    if ((argc != 3 && !maximized) || std::string_view(argv[1]) != "--log") {
        std::fprintf(stderr, "usage: %s --log FILE [--maximized]\n", argv[0]);
        return 2;
    }
    Client client;
    // Append mode: lines from an earlier run stay in the file.
    client.log = std::fopen(argv[2], "a");
    wl_display* display = wl_display_connect(nullptr);
    if (!client.log || !display) {
        std::fprintf(stderr, "cannot open the log or reach the compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &client);
    // Returns once the compositor has handled the registry request, so announceGlobal has run for
    // the globals it offers.
    wl_display_roundtrip(display);
    if (!client.compositor || !client.shm || !client.shell || !client.seat) {
        std::fprintf(stderr, "the compositor lacks a global we need\n");
        return 1;
    }
    client.surface = wl_compositor_create_surface(client.compositor);
    client.shellSurface = xdg_wm_base_get_xdg_surface(client.shell, client.surface);
    xdg_surface_add_listener(client.shellSurface, &shellSurfaceListener, &client);
    client.toplevel = xdg_surface_get_toplevel(client.shellSurface);
    xdg_toplevel_add_listener(client.toplevel, &toplevelListener, &client);
    xdg_toplevel_set_title(client.toplevel, "target");
    if (maximized)
        xdg_toplevel_set_maximized(client.toplevel);
    // This commit must carry no buffer: it asks for the first configure, and attaching one earlier
    // is a protocol error. The maximized request goes before it, so that the first size can
    // already be the maximized one.
    wl_surface_commit(client.surface);
    // Dispatch sends pending requests, then blocks until events arrive; it returns -1 when the
    // connection breaks.
    while (!client.closed && wl_display_dispatch(display) >= 0) {}
    return 0;
}
