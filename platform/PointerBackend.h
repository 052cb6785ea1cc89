// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which pointer output a run uses: the session's own unless the command line
// (--pointer x11|wlroots|uinput|portal) or the saved setting names one.

#include <optional>
#include <string>

enum class PointerBackend { X11, Wlroots, Uinput, Portal };

// What the session offers a pointer output.
struct PointerSession {
    bool wayland = false;                // a Wayland session: X reaches only Xwayland's own pointer
    bool virtualPointerOffered = false;  // the compositor offers the wlroots virtual pointer
    std::optional<std::string> uinputProblem = "not looked at";  // why /dev/uinput cannot be used
    std::optional<std::string> portalProblem = "not looked at";  // why the RemoteDesktop portal cannot be used
};

// The session as the environment, its compositor and /dev/uinput tell it.
PointerSession currentPointerSession();

// A backend, or the one sentence that says why none can work and how to fix it.
struct PointerChoice {
    std::optional<PointerBackend> backend;
    std::string problem;
};

// requested: the value of --pointer, if given. On Wayland the virtual pointer comes first
// (nothing to set up, nothing to consent to), then uinput, then the portal: a portal before
// version 2 asks for consent at every start, which a user without hands cannot give.
PointerChoice choosePointerBackend(const PointerSession& session, const std::optional<std::string>& requested);

// At start: --pointer first, then the saved setting ("automatic" names none). A saved backend
// this session cannot use gives way to the session's own, and notice tells the user why:
// refusing to start would leave a hands-free user no way to change the setting back.
struct StartPointerChoice {
    PointerChoice choice;
    std::string notice;
};
StartPointerChoice choosePointerBackend(const PointerSession& session, const std::optional<std::string>& commandLine,
                                        const std::string& saved);
