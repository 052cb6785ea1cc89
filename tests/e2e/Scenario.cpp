// SPDX-License-Identifier: GPL-3.0-or-later
#include "Scenario.h"

#include <opencv2/videoio.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <thread>

// Runs one end-to-end scenario: the program under test on a private X server, watched and clicked
// from outside. A scenario that plays a video calls liveCamera() first and hands the path it
// returns to launch(). When launch() waits for the main window it keeps that window's place, which
// besideMainWindow() reads as it was then and toolbarButton() uses when a fresh lookup finds
// nothing. Waits poll the screen until a deadline; startup failures throw, while waitForTracking()
// reports its own timeout with an empty result.
double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

void Scenario::launch(const std::string& camera, bool waitForWindow)
{
    // Taken before the process exists, so times measured from it include the program's startup.
    launchedAt = std::chrono::steady_clock::now();
    tevrona.start({"--camera", camera});
    // mainWindow is left as it was here, so besideMainWindow() has no real window to work from
    // after such a launch.
    if (!waitForWindow)
        return;
    // The type matters: message boxes carry the same title but are of type DIALOG.
    const auto window = desktop.waitForWindow("Tevrona", 15s, "NORMAL");
    if (!window)
        throw std::runtime_error("the main window did not appear");
    mainWindow = *window;
}

std::string Scenario::liveCamera(const std::string& video)
{
    // Read forward only: the frames the camera drops are skipped over.
    struct Reader {
        cv::VideoCapture capture;
        int read = 0;
        cv::Mat current;
    };
    // Shared, because the lambda below goes on using the capture after this method has returned.
    auto reader = std::make_shared<Reader>();
    reader->capture.open(video);
    // A capture that failed to open gives a count of 0, so asking before the check does no harm.
    const auto frames = static_cast<int>(reader->capture.get(cv::CAP_PROP_FRAME_COUNT));
    if (!reader->capture.isOpened() || frames <= 0)
        throw std::runtime_error("cannot read video " + video);
    camera = std::make_unique<PacedCamera>(
        tevrona.scratch() / "camera.y4m",
        [reader](int i) {
            // `read` counts the frames decoded so far. With read at 2, a request for frame 5
            // decodes 2, 3, 4 and 5, leaving read at 6 and frame 5 in current. Asking for 5 again
            // decodes nothing and gives the same picture.
            while (reader->read <= i && reader->capture.read(reader->current))
                ++reader->read;
            return reader->current;
        },
        frames);
    return camera->path();
}

std::optional<ScreenWindow> Scenario::waitForTracking(std::chrono::milliseconds timeout)
{
    std::optional<ScreenWindow> follower;
    // The assignment inside the condition keeps the very window that ended the wait; a second
    // lookup could find it gone.
    eventually([&] { return (follower = desktop.follower()).has_value(); }, timeout, 20ms);
    return follower;
}

Rect Scenario::toolbarButton(const std::string& caption)
{
    // Left edges of the buttons in the window's own units (the window is 423 wide, a button 30 x 27).
    static const std::map<std::string, int> left = {{"T", 1},     {"G", 29},  {"A", 58},   {"D", 87},  {"1x", 116},
                                                    {"2x", 145},  {"L", 174}, {"Dr", 203}, {"C", 232}, {"O", 261},
                                                    {"OSK", 290}, {"H", 319}, {"Cr", 356}, {"E", 393}};
    // Looked up on each call, so a window moved or resized since launch is still hit.
    const ScreenWindow window = desktop.window("Tevrona", "NORMAL").value_or(mainWindow);
    // One scale serves both directions. A window 846 wide gives 2, so "G" starts 58 pixels from
    // its left edge and measures 60 x 54. A caption missing from the table throws
    // std::out_of_range.
    const double unit = window.rect.width / 423.0;
    return {window.rect.x + static_cast<int>(left.at(caption) * unit), window.rect.y, static_cast<int>(30 * unit),
            static_cast<int>(27 * unit)};
}

void Scenario::clickToolbar(const std::string& caption)
{
    const Rect button = toolbarButton(caption);
    desktop.physicalMoveTo(button.centre());
    // Gives the program time to notice the pointer over the button before the press comes.
    std::this_thread::sleep_for(100ms);
    desktop.physicalClick(1);
}

Rect Scenario::besideMainWindow() const
{
    const Rect screen = desktop.screen();
    const Rect w = mainWindow.rect;
    // Each strip spans the full screen in one direction, so they overlap at the corners. On a
    // 2560x1600 screen with a 423x300 window at 100,200, the right strip (2037x1600) beats the one
    // below (2560x1100). A window reaching past an edge gives an empty strip there, not a negative
    // size.
    const Rect candidates[] = {
        {0, 0, std::max(0, w.x), screen.height},                                          // left
        {w.x + w.width, 0, std::max(0, screen.width - w.x - w.width), screen.height},     // right
        {0, 0, screen.width, std::max(0, w.y)},                                           // above
        {0, w.y + w.height, screen.width, std::max(0, screen.height - w.y - w.height)}};  // below
    Rect best;
    for (const Rect& r : candidates)
        if (r.width * r.height > best.width * best.height)
            best = r;
    return best;
}

std::vector<PointerSample> Scenario::samplePointer(std::chrono::milliseconds duration,
                                                   const std::function<bool()>& stop)
{
    std::vector<PointerSample> samples;
    const auto start = std::chrono::steady_clock::now();
    // stop() is asked before each sample, so the result is empty if it holds at once. The 20 ms
    // come on top of the time a query takes: rely on each sample's own time, not on its index.
    while (std::chrono::steady_clock::now() - start < duration && !(stop && stop())) {
        samples.push_back({secondsSince(start), desktop.pointer()});
        std::this_thread::sleep_for(20ms);
    }
    return samples;
}

void Scenario::startWindowManager()
{
    ProcessCommand command;
    command.argv = {"/usr/bin/openbox", "--sm-disable"};
    command.env = {{"DISPLAY", xvfb.display()}, {"HOME", tevrona.scratch().string()}};
    command.output = tevrona.scratch() / "openbox.log";
    windowManager = std::make_unique<ChildProcess>(command);
    // A running process does not yet manage the screen, so the wait asks the desktop itself.
    if (!eventually([&] { return desktop.windowManagerRunning(); }, 10s))
        throw std::runtime_error("openbox did not start");
}

bool Scenario::stackedAbove(Window upper, Window lower)
{
    const std::vector<ScreenWindow> all = desktop.windows();
    // The list runs from the bottom window to the top one, so a later position is nearer the
    // viewer. In {10, 20, 30}, window 30 is above 10 because 2 > 0.
    const auto at = [&](Window window) {
        return std::find_if(all.begin(), all.end(), [&](const ScreenWindow& w) { return w.id == window; });
    };
    // Both must be found first: end() would otherwise compare as above every real window.
    return at(upper) != all.end() && at(lower) != all.end() && at(upper) > at(lower);
}

void Scenario::screenshot(const std::string& name)
{
    const char* folder = std::getenv("TEVRONA_E2E_SCREENSHOTS");
    if (folder) {
        // An EXPECT, so a failed save marks the test as failed but lets the scenario go on.
        EXPECT_TRUE(desktop.screenshot(std::filesystem::path(folder) / name)) << name;
    }
}

void Scenario::TearDown()
{
    // The fixture's members still exist at this point, so the windows and logs can be read as the
    // failure left them.
    if (!HasFailure())
        return;
    std::cerr << "--- tevrona's message boxes:\n";
    for (const std::string& m : tevrona.messages())
        std::cerr << "  " << m << "\n";
    std::cerr << "--- tevrona's output:\n" << tevrona.output() << "---\n";
    std::cerr << "--- windows on screen:\n";
    for (const ScreenWindow& w : desktop.windows())
        std::cerr << "  \"" << w.title << "\" " << w.wmClass << " " << w.type << " " << w.rect.x << "," << w.rect.y
                  << " " << w.rect.width << "x" << w.rect.height << "\n";
}
