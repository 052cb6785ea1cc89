// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pointer of a wlroots compositor (sway, labwc, Hyprland, river, niri), driven through its
// virtual pointer protocol. Moves are absolute, so the desktop's pointer acceleration never
// changes them.

#include "platform/PointerOutput.h"

struct wl_display;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

class WlrootsPointer : public LastSetPointer {
public:
    // desktop: the extent absolute positions are given in (the whole layout). The pointer
    // is taken to be in its middle until the first move.
    explicit WlrootsPointer(ScreenSize desktop);
    ~WlrootsPointer() override;

    // Whether the session's compositor offers the virtual pointer.
    static bool offered();

protected:
    void sendMove(ScreenPoint to) override;
    void sendButton(MouseButtonEvent change) override;
    void sendFrame() override;

private:
    void readWithoutWaiting();

    ScreenSize extent;
    wl_display* display = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
    zwlr_virtual_pointer_v1* pointer = nullptr;
};
