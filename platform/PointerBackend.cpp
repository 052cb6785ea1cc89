// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PointerBackend.h"

#include "platform/PortalPointer.h"
#include "platform/UinputPointer.h"
#include "platform/WlrootsPointer.h"

#include <cstdlib>
#include <string_view>

namespace {
// Unset and empty look the same to the caller. The view points into the environment itself and
// owns nothing.
std::string_view environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

constexpr const char* noVirtualPointerText =
    "this compositor offers no virtual pointer (zwlr_virtual_pointer_manager_v1)";

// A choice holds either a backend or a problem text, and callers tell them apart by testing
// backend.
PointerChoice chosen(PointerBackend backend) { return {backend, {}}; }
PointerChoice refused(const std::string& problem) { return {{}, problem}; }
}  // namespace

PointerSession currentPointerSession()
{
    const std::string_view type = environment("XDG_SESSION_TYPE");
    PointerSession session;
    // XDG_SESSION_TYPE decides when it is set: "x11" stays X11 even if WAYLAND_DISPLAY has a
    // value. WAYLAND_DISPLAY is consulted only when the type is missing or empty.
    session.wayland = type == "wayland" || (type.empty() && !environment("WAYLAND_DISPLAY").empty());
    session.virtualPointerOffered = session.wayland && WlrootsPointer::offered();
    // Asked in every session, because --pointer uinput is accepted outside Wayland too.
    session.uinputProblem = UinputPointer::accessProblem();
    // Only a Wayland session needs it; elsewhere asking the bus could start a portal for nothing.
    session.portalProblem = session.wayland ? PortalPointer::unavailableProblem() : "not a Wayland session";
    return session;
}

// An explicit request is granted or refused on its own terms and does not fall through to another
// backend. Only an empty request reaches the session's order of preference below.
PointerChoice choosePointerBackend(const PointerSession& session, const std::optional<std::string>& requested)
{
    if (requested == "x11")
        return chosen(PointerBackend::X11);
    if (requested == "wlroots")
        return session.virtualPointerOffered ? chosen(PointerBackend::Wlroots)
                                             : refused(std::string("Tevrona cannot use --pointer wlroots: ")
                                                       + noVirtualPointerText + ", or no Wayland compositor answers.");
    if (requested == "uinput")
        return !session.uinputProblem ? chosen(PointerBackend::Uinput)
                                      : refused("Tevrona cannot use --pointer uinput: " + *session.uinputProblem + ".");
    if (requested == "portal")
        return !session.portalProblem ? chosen(PointerBackend::Portal)
                                      : refused("Tevrona cannot use --pointer portal: " + *session.portalProblem + ".");
    if (requested)
        return refused("Tevrona does not know --pointer \"" + *requested + "\": use x11, wlroots, uinput or portal.");
    if (!session.wayland)
        return chosen(PointerBackend::X11);
    if (session.virtualPointerOffered)
        return chosen(PointerBackend::Wlroots);
    if (!session.uinputProblem)
        return chosen(PointerBackend::Uinput);
    if (!session.portalProblem)
        return chosen(PointerBackend::Portal);
    // Both problems hold a text here, since an empty one would have returned its backend above.
    return refused(std::string("Tevrona cannot move the pointer on this Wayland desktop: ") + noVirtualPointerText
                   + ", " + *session.uinputProblem + ", and " + *session.portalProblem
                   + ". Or log in to an X11 session.");
}

StartPointerChoice choosePointerBackend(const PointerSession& session, const std::optional<std::string>& commandLine,
                                        const std::string& saved)
{
    // A command line value is final: if it is refused, the refusal is returned and the saved
    // setting is not tried.
    if (commandLine || saved == "automatic")
        return {choosePointerBackend(session, commandLine), {}};
    // The saved word passes through the same checks as --pointer, so an unknown one such as
    // "mouse" is refused and ends in the notice below.
    const PointerChoice savedChoice = choosePointerBackend(session, saved);
    if (savedChoice.backend)
        return {savedChoice, {}};
    // This second choice can itself be a refusal when the session offers nothing. The notice is
    // set either way, so a caller has to look at both.
    return {choosePointerBackend(session, std::nullopt), "The saved pointer setting \"" + saved
                                                             + "\" does not work here (" + savedChoice.problem
                                                             + ") Tevrona uses what this session offers."};
}
