// SPDX-License-Identifier: GPL-3.0-or-later
// The uinput pointer as the kernel sees it: the device it sets up and the events it writes,
// through the stand-in /dev/uinput that LD_PRELOAD puts in this process (tools/testuinput).
#include "platform/UinputPointer.h"

#include <linux/input.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class UinputTest : public ::testing::Test {
protected:
    UinputTest()
    {
        char pattern[] = "uinput-test-XXXXXX";
        const fs::path dir = fs::temp_directory_path() / pattern;
        // mkdtemp replaces the X's in place, so it is given a string of its own to change.
        std::string path = dir.string();
        folder = mkdtemp(path.data());
        setenv("TEVRONA_TEST_UINPUT", (folder / "device.log").c_str(), 1);
        // A fault test leaves this variable set, so it is cleared here before the next test opens
        // the device.
        unsetenv("TEVRONA_TEST_UINPUT_FAULT");
    }
    ~UinputTest() override
    {
        unsetenv("TEVRONA_TEST_UINPUT");
        fs::remove_all(folder);
    }

    // The device's lines from the first after skip on.
    std::vector<std::string> lines(size_t skip = 0) const
    {
        std::vector<std::string> result;
        std::ifstream in(folder / "device.log");
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        // A skip beyond the end is cut to the number of lines, giving an empty result instead of
        // an iterator past the end.
        result.erase(result.begin(), result.begin() + static_cast<long>(std::min(skip, result.size())));
        return result;
    }

    fs::path folder;
};

// Builds one event line in the form the log has it, so that expectations can be written with the
// kernel's constants.
std::string event(int type, int code, int value)
{
    return "event " + std::to_string(type) + " " + std::to_string(code) + " " + std::to_string(value);
}

TEST_F(UinputTest, ADevicePointerWithThreeButtonsAndAxesOverTheDesktop)
{
    {
        // A desktop of 1280 by 800 puts the pointer at its middle, (640, 400). The axes run from 0
        // to 1279 and 0 to 799, the last pixel each way.
        UinputPointer pointer({1280, 800});
        ASSERT_TRUE(pointer.connected());
        EXPECT_EQ(pointer.position(), (ScreenPoint{640, 400}));
        // The order is compared as well. The kernel takes the event types, buttons and axes only
        // before UI_DEV_CREATE, so that call has to be last.
        const std::vector<std::string> expected = {"open",
                                                   "ioctl UI_SET_EVBIT " + std::to_string(EV_KEY),
                                                   "ioctl UI_SET_EVBIT " + std::to_string(EV_ABS),
                                                   "ioctl UI_SET_EVBIT " + std::to_string(EV_SYN),
                                                   "ioctl UI_SET_KEYBIT " + std::to_string(BTN_LEFT),
                                                   "ioctl UI_SET_KEYBIT " + std::to_string(BTN_RIGHT),
                                                   "ioctl UI_SET_KEYBIT " + std::to_string(BTN_MIDDLE),
                                                   "ioctl UI_SET_ABSBIT " + std::to_string(ABS_X),
                                                   "ioctl UI_ABS_SETUP " + std::to_string(ABS_X) + " 0 1279",
                                                   "ioctl UI_SET_ABSBIT " + std::to_string(ABS_Y),
                                                   "ioctl UI_ABS_SETUP " + std::to_string(ABS_Y) + " 0 799",
                                                   "ioctl UI_DEV_SETUP " + std::to_string(BUS_VIRTUAL)
                                                       + " Tevrona head pointer",
                                                   "ioctl UI_DEV_CREATE"};
        EXPECT_EQ(lines(), expected);
    }
    // Gone with the program: no device left behind.
    const auto all = lines();
    // The check below reads the last line but one, so there must be at least two.
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[all.size() - 2], "ioctl UI_DEV_DESTROY");
    EXPECT_EQ(all.back(), "close");
}

// One action on a fresh pointer, with the log lines it should add.
struct InputCase {
    const char* name;
    std::function<void(UinputPointer&)> act;
    std::vector<std::string> events;
    ScreenPoint position;  // where the pointer is taken to be afterwards
};

// GoogleTest finds this by the argument's type and prints the name; otherwise it would show the
// struct as raw bytes.
void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class UinputEvents : public UinputTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(UinputEvents, EachActionIsOneGroupOfEventsEndedByASync)
{
    UinputPointer pointer({1280, 800});
    // Opening the device has already logged its set-up. Counting those lines here leaves only the
    // action's own events to compare.
    const size_t setUp = lines().size();
    GetParam().act(pointer);
    EXPECT_EQ(lines(setUp), GetParam().events);
    // This is the place asked for, not the one sent: in MoveBeyondTheEdges the events say 1279 and
    // 0 while position() gives (5000, -3).
    EXPECT_EQ(pointer.position(), GetParam().position);
}

// A reader of the device takes the events up to SYN_REPORT as one change, so a move and its button
// belong together.
const std::string sync = event(EV_SYN, SYN_REPORT, 0);

INSTANTIATE_TEST_SUITE_P(
    Actions, UinputEvents,
    ::testing::Values(
        InputCase{"Move",
                  [](UinputPointer& p) { p.moveTo(100, 200); },
                  {event(EV_ABS, ABS_X, 100), event(EV_ABS, ABS_Y, 200), sync},
                  {100, 200}},
        // Off the desktop: to its edge, where a mouse would stop.
        InputCase{"MoveBeyondTheEdges",
                  [](UinputPointer& p) { p.moveTo(5000, -3); },
                  {event(EV_ABS, ABS_X, 1279), event(EV_ABS, ABS_Y, 0), sync},
                  {5000, -3}},
        InputCase{"MoveAndPress",
                  [](UinputPointer& p) {
                      // Both axes come before the button within one group, so the press counts at
                      // the new place.
                      p.inject({ScreenPoint{5, 6}, MouseButtonEvent::LeftPress});
                  },
                  {event(EV_ABS, ABS_X, 5), event(EV_ABS, ABS_Y, 6), event(EV_KEY, BTN_LEFT, 1), sync},
                  {5, 6}},
        // A button without a move acts where the pointer is, and says where that is.
        InputCase{"LeftRelease",
                  [](UinputPointer& p) {
                      // With no move given, the axes repeat the position the pointer started with,
                      // the middle of the desktop.
                      p.inject({{}, MouseButtonEvent::LeftRelease});
                  },
                  {event(EV_ABS, ABS_X, 640), event(EV_ABS, ABS_Y, 400), event(EV_KEY, BTN_LEFT, 0), sync},
                  {640, 400}},
        InputCase{"RightClick",
                  [](UinputPointer& p) {
                      // Two calls make two groups, each with its own position and sync.
                      p.inject({{}, MouseButtonEvent::RightPress});
                      p.inject({{}, MouseButtonEvent::RightRelease});
                  },
                  {event(EV_ABS, ABS_X, 640), event(EV_ABS, ABS_Y, 400), event(EV_KEY, BTN_RIGHT, 1), sync,
                   event(EV_ABS, ABS_X, 640), event(EV_ABS, ABS_Y, 400), event(EV_KEY, BTN_RIGHT, 0), sync},
                  {640, 400}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct FaultCase {
    const char* name;
    const char* fault;
    const char* advice;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class UinputFaults : public UinputTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(UinputFaults, AnUnusableDeviceIsToldWithWhatToDo)
{
    // Has to be set before accessProblem() tries the device.
    setenv("TEVRONA_TEST_UINPUT_FAULT", GetParam().fault, 1);
    const auto problem = UinputPointer::accessProblem();
    ASSERT_TRUE(problem);
    // Only the advice is looked for, so the words around it can change freely.
    EXPECT_NE(problem->find(GetParam().advice), std::string::npos) << *problem;
    // Constructing a pointer on an unusable device does not fail outright; it shows in
    // connected().
    EXPECT_FALSE(UinputPointer({1280, 800}).connected());
}

INSTANTIATE_TEST_SUITE_P(Faults, UinputFaults,
                         ::testing::Values(FaultCase{"NoModule", "missing", "sudo modprobe uinput"},
                                           FaultCase{"NoAccess", "denied", "udev rule"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(UinputTest, AUsableDeviceHasNoProblem) { EXPECT_EQ(UinputPointer::accessProblem(), std::nullopt); }

}  // namespace
