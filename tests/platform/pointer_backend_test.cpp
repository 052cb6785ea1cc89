// SPDX-License-Identifier: GPL-3.0-or-later
// Which pointer output a session gets, and what a user is told when none can work.
#include "platform/PointerBackend.h"
#include "platform/UinputPointer.h"

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// Runs the choice of pointer output through two tables of cases: one for a session with an
// optional request, one that adds the saved setting. Each row names a session, what was asked for,
// the expected backend and a piece of the expected message. The sessions are shared constants that
// differ only in what they offer, so two rows can show what a single difference changes. A last
// test checks the advice given for each error of the uinput device, the same texts that the
// sessions carry as their uinput problem.
struct ChoiceCase {
    const char* name;
    PointerSession session;
    std::optional<std::string> requested;
    std::optional<PointerBackend> backend;
    const char* problemMentions;  // empty when a backend is chosen
};

// GoogleTest finds this by its parameter type and prints the case name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class PointerChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PointerChoiceTest, ChoosesTheBackendOrSaysWhatIsMissing)
{
    const ChoiceCase& c = GetParam();
    const PointerChoice choice = choosePointerBackend(c.session, c.requested);
    // Compares optionals, so a row without a backend also checks that none was chosen.
    EXPECT_EQ(choice.backend, c.backend);
    // A choice carries either a backend or a problem: with a backend the problem text must be
    // exactly empty, without one it must contain the row's words.
    if (c.backend)
        EXPECT_EQ(choice.problem, "");
    else
        EXPECT_NE(choice.problem.find(c.problemMentions), std::string::npos) << choice.problem;
}

// Defined ahead of the sessions because they copy it: objects at file scope in one source file are
// initialised from top to bottom.
const std::string noUinput = UinputPointer::problemOfError(ENOENT);
// The fields are, in order, whether it is a Wayland session, whether a virtual pointer is offered,
// the uinput problem and the portal problem. An empty optional means that the way works, and a
// text says why it does not.
const PointerSession x11{false, false, noUinput};
const PointerSession sway{true, true, noUinput};
const std::string noPortal = "the desktop offers no remote desktop portal";
const PointerSession gnome{true, false, noUinput, noPortal};
const PointerSession gnomeWithUinput{true, false, std::nullopt};
const PointerSession swayWithUinput{true, true, std::nullopt};
// Differs from gnome only in the portal, whose empty problem makes it usable, so this session
// isolates the fallback from uinput to the portal.
const PointerSession gnomeWithPortal{true, false, noUinput, std::nullopt};
const PointerSession gnomeWithUinputAndPortal{true, false, std::nullopt, std::nullopt};

// Without a request, Wayland sessions try the virtual pointer, then uinput, then the portal. A
// request overrides that order: the session with both uinput and portal gives Uinput by itself and
// Portal when "portal" is asked for. A request that cannot be met gives no backend, even if
// another would work, as with "uinput" on sway.
INSTANTIATE_TEST_SUITE_P(
    Sessions, PointerChoiceTest,
    ::testing::Values(ChoiceCase{"X11", x11, {}, PointerBackend::X11, ""},
                      ChoiceCase{"Wlroots", sway, {}, PointerBackend::Wlroots, ""},
                      // The virtual pointer needs nothing set up: it goes first.
                      ChoiceCase{"WlrootsBeforeUinput", swayWithUinput, {}, PointerBackend::Wlroots, ""},
                      ChoiceCase{"UinputWhereNoVirtualPointer", gnomeWithUinput, {}, PointerBackend::Uinput, ""},
                      // Every way out is named: the module, an X11 session.
                      ChoiceCase{"WaylandWithNothing", gnome, {}, {}, "sudo modprobe uinput"},
                      ChoiceCase{"WaylandWithNothingOffersX11", gnome, {}, {}, "X11 session"},
                      // The portal's dialog comes at every start on Debian 12: uinput, where it works, goes first.
                      ChoiceCase{"PortalWhereNoUinput", gnomeWithPortal, {}, PointerBackend::Portal, ""},
                      ChoiceCase{"UinputBeforePortal", gnomeWithUinputAndPortal, {}, PointerBackend::Uinput, ""},
                      ChoiceCase{"PortalRequested", gnomeWithUinputAndPortal, "portal", PointerBackend::Portal, ""},
                      ChoiceCase{
                          "PortalRequestedMissing", gnome, "portal", {}, "--pointer portal: the desktop offers no"},
                      ChoiceCase{"WaylandWithNothingNamesThePortal", gnome, {}, {}, "no remote desktop portal"},
                      ChoiceCase{"X11Requested", sway, "x11", PointerBackend::X11, ""},
                      ChoiceCase{"WlrootsRequested", sway, "wlroots", PointerBackend::Wlroots, ""},
                      ChoiceCase{"WlrootsRequestedNotOffered", gnome, "wlroots", {}, "zwlr_virtual_pointer_manager_v1"},
                      ChoiceCase{"UinputRequested", swayWithUinput, "uinput", PointerBackend::Uinput, ""},
                      ChoiceCase{"UinputRequestedOnX11", PointerSession{false, false, std::nullopt}, "uinput",
                                 PointerBackend::Uinput, ""},
                      ChoiceCase{"UinputRequestedMissing", sway, "uinput", {}, "modprobe uinput"},
                      ChoiceCase{"Unknown", x11, "mir", {}, "\"mir\""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The command line is optional because the option may not be given at all. The saved setting is
// always a string, and "automatic" is the one that leaves the decision to the session.
struct StartCase {
    const char* name;
    PointerSession session;
    std::optional<std::string> commandLine;
    std::string saved;
    std::optional<PointerBackend> backend;
    const char* noticeMentions;  // empty when nothing is told
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class StartPointerTest : public ::testing::TestWithParam<StartCase> {};

// --pointer over the saved setting over the session; a saved backend that cannot work here
// never keeps Tevrona from starting.
TEST_P(StartPointerTest, CommandLineThenSettingThenSession)
{
    const StartCase& c = GetParam();
    const StartPointerChoice start = choosePointerBackend(c.session, c.commandLine, c.saved);
    EXPECT_EQ(start.choice.backend, c.backend);
    // Tests the first character, so an empty string in the table means that the notice must be
    // empty, not that its content does not matter.
    if (*c.noticeMentions)
        EXPECT_NE(start.notice.find(c.noticeMentions), std::string::npos) << start.notice;
    else
        EXPECT_EQ(start.notice, "");
}

// The same unusable wish ends differently depending on where it comes from. On sway without
// uinput, a saved "uinput" falls back to Wlroots with a notice about modprobe, while "uinput" on
// the command line yields no backend and no notice.
INSTANTIATE_TEST_SUITE_P(
    Sources, StartPointerTest,
    ::testing::Values(StartCase{"Automatic", sway, {}, "automatic", PointerBackend::Wlroots, ""},
                      StartCase{"SavedOverSession", swayWithUinput, {}, "uinput", PointerBackend::Uinput, ""},
                      StartCase{"CommandLineOverSaved", swayWithUinput, "wlroots", "uinput", PointerBackend::Wlroots,
                                ""},
                      StartCase{"CommandLineOverSavedToo", sway, "x11", "wlroots", PointerBackend::X11, ""},
                      StartCase{"SavedX11OnWayland", swayWithUinput, {}, "x11", PointerBackend::X11, ""},
                      StartCase{"SavedUnusableHere", sway, {}, "uinput", PointerBackend::Wlroots, "modprobe uinput"},
                      StartCase{"SavedUnknown", gnomeWithUinput, {}, "mir", PointerBackend::Uinput, "\"mir\""},
                      // The command line still refuses what cannot work: the user is there to retype it.
                      StartCase{"CommandLineUnusable", sway, "uinput", "automatic", {}, ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// What the user is told for each way /dev/uinput fails to open.
TEST(UinputProblem, SaysWhatToDo)
{
    // Only fragments are checked, so the wording around them can change as long as the command and
    // the steps to take stay in the text.
    EXPECT_NE(UinputPointer::problemOfError(ENOENT).find("sudo modprobe uinput"), std::string::npos);
    EXPECT_NE(UinputPointer::problemOfError(EACCES).find("udev rule"), std::string::npos);
    EXPECT_NE(UinputPointer::problemOfError(EACCES).find("log out and in"), std::string::npos);
    // For an error without advice of its own, the message must at least contain the system's
    // description of it.
    EXPECT_NE(UinputPointer::problemOfError(EBUSY).find(std::strerror(EBUSY)), std::string::npos);
}

}  // namespace
