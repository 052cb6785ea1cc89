// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every scenario starts from: an X server of its own, our view of it, and one
// tevrona in a program folder of its own.

#include "Desktop.h"
#include "tests/support/PacedCamera.h"
#include "Tevrona.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <string>
#include <vector>

using namespace std::chrono_literals;

struct PointerSample {
    double seconds = 0;  // since sampling began
    Point at;
};

// The X server's screen, e.g. "2560x1600x24", and more options of the server.
struct ScreenGeometry {
    std::string text;
    std::vector<std::string> serverOptions{};
};

class Scenario : public ::testing::Test {
protected:
    Scenario() = default;  // runs a copy of the built program folder
    explicit Scenario(const ScreenGeometry& screen) : xvfb(screen.text, screen.serverOptions) {}
    // Runs the tevrona installed under this root instead.
    explicit Scenario(const std::filesystem::path& installRoot) : tevrona(xvfb.display(), installRoot) {}

    // Starts tevrona with this camera source; then waits for its main window, unless a
    // message box is expected first.
    void launch(const std::string& camera, bool waitForWindow = true);
    // A camera playing this video in real time, as a webcam shows the scene: for scenarios
    // whose clicks depend on how long the head holds still or smiles.
    std::string liveCamera(const std::string& video);
    // The launch countdown starts tracking by itself; the follower window then shows.
    std::optional<ScreenWindow> waitForTracking(std::chrono::milliseconds timeout = 25s);
    // Where a button of the main window's toolbar (by its template text) is on screen.
    Rect toolbarButton(const std::string& caption);
    // Clicks a button of the main window's toolbar (by its template text) with the physical mouse.
    void clickToolbar(const std::string& caption);
    // The largest part of the screen beside the main window, for target windows.
    Rect besideMainWindow() const;
    // The pointer every 20 ms, for the given time or until stop() holds.
    std::vector<PointerSample> samplePointer(std::chrono::milliseconds duration,
                                             const std::function<bool()>& stop = {});
    // Runs openbox on the suite's X server, for what only a window manager shows: frames,
    // stacking, placement. Returns when it manages the screen.
    void startWindowManager();
    // Both windows are mapped and the first is nearer the viewer, in one look at the stacking
    // order (the window manager may restack between two looks).
    bool stackedAbove(Window upper, Window lower);
    // Saves a screenshot under docs/screenshots of the source tree, when TEVRONA_E2E_SCREENSHOTS
    // names that folder (tools/screenshots.sh sets it).
    void screenshot(const std::string& name);
    void TearDown() override;

    std::unique_ptr<PacedCamera> camera;  // outlives tevrona, whose exit ends its stream
    Xvfb xvfb;
    Desktop desktop{xvfb.display()};
    Tevrona tevrona{xvfb.display()};
    std::unique_ptr<ChildProcess> windowManager;
    ScreenWindow mainWindow;
    std::chrono::steady_clock::time_point launchedAt;
};

double secondsSince(std::chrono::steady_clock::time_point start);
double distance(Point a, Point b);
