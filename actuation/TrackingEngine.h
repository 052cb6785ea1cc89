// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine, built and linked in one place: the follower window's engine side, the face
// tracker that hands it each frame's triggers, and the models the tracker runs on, loaded
// with the program's own checks (ModelFiles.h). The program, the tests' fixtures, the soak
// bench and the options screenshot tool all build the engine here.

#include "tracking/FaceTracker.h"
#include "actuation/MainWindowCalls.h"
#include "actuation/MouseDialog.h"

#include <opencv2/face.hpp>

#include <string>

class TrackingEngine {
public:
    explicit TrackingEngine(Platform& platform);
    TrackingEngine(const TrackingEngine&) = delete;
    TrackingEngine& operator=(const TrackingEngine&) = delete;

    MouseDialog follower;
    FaceTracker tracker;  // declared after the follower, whose triggers it calls: it goes first

    static constexpr const char* faceCascadeName = "haarcascade_frontalface_alt2.xml";
    static constexpr const char* smileCascadeName = "haarcascade_smile.xml";
    static constexpr const char* landmarkModelName = "lbfmodel.yaml";

    // The main window the follower window calls (MainWindowCalls); none in the engine's own tests.
    void linkMainWindow(MainWindowCalls* window) { follower.mainWindow = window; }

    // From the folder (ending in '/'); false when the file is missing or fails its checks.
    bool loadFaceCascade(const std::string& folder);
    bool loadSmileCascade(const std::string& folder);
    // A model from loadLandmarkModel, which may have run on another thread; false when it is empty.
    bool takeLandmarkModel(cv::Ptr<cv::face::FacemarkLBF> model);
};
