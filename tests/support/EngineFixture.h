// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real engine on an in-memory desktop, fed by image sequences the camera plays.

#include "actuation/TrackingEngine.h"
#include "platform/VirtualPlatform.h"

#include <facesim/facesim.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct Engine {
    VirtualPlatform platform;
    TrackingEngine parts{platform};
    MouseDialog& mouseDialog = parts.follower;
    FaceTracker& tracker = parts.tracker;

    Engine();
    // The smile cascade and the shipped landmark model, with the geometric smile on.
    void loadSmileModels();
    // Opens the camera on an image sequence and performs the first-Start set-up.
    void start(const std::string& cameraSource);
    // Left presses injected so far: one per click of the left kinds.
    int leftClicks() const;
};

// Frames written as a numbered image sequence (uncompressed unless another file type is named)
// in a temporary folder, removed at the end.
class FrameFolder {
public:
    explicit FrameFolder(const std::vector<cv::Mat>& frames, const std::string& extension = "bmp");
    explicit FrameFolder(const facesim::Simulator& simulator);
    ~FrameFolder();
    FrameFolder(const FrameFolder&) = delete;
    FrameFolder& operator=(const FrameFolder&) = delete;

    std::string pattern() const;  // what the camera opens
    int count = 0;

private:
    std::filesystem::path folder;
    std::string extension;
};

// Plays a tracking run the way the three threads share it, but in one thread and in a fixed
// order: each frame step is followed by a detection pass whenever the detector thread would
// have finished one (its sleep after a pass plus the pass), and by the cursor mover's move.
class ScriptedRun {
public:
    explicit ScriptedRun(Engine& engine, double fps = 30.0, int faceFrames = 5);
    // One frame; false when the tracking loop would end.
    bool step();
    // Steps until the loop ends or the count is reached; returns the steps made.
    int run(int frames);
    double seconds() const { return time; }

    bool moverEnabled = true;
    bool leftButtonDown = false;

private:
    Engine& engine;
    double framePeriod;
    int faceFrames;
    double time = 0;
    double nextPass = 0;
};

std::string faceCascadePath();
facesim::Script script(const std::string& text);

// Polls until the condition holds or the limit passes; false on the limit, so a test fails with
// its own message instead of hanging until CTest's timeout.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10));
