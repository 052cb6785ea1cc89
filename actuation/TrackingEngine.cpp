// SPDX-License-Identifier: GPL-3.0-or-later
#include "actuation/TrackingEngine.h"

#include "tracking/ModelFiles.h"

// Joins the tracker to the follower it triggers and fills in the tracker's models, each paired
// with a flag that holds the outcome of the latest load, failures included.
TrackingEngine::TrackingEngine(Platform& platform) : follower(platform), tracker(platform)
{
    tracker.mouseDialog = &follower;
}

bool TrackingEngine::loadFaceCascade(const std::string& folder)
{
    tracker.faceCascadeLoaded = loadCascade(tracker.faceCascade, folder + faceCascadeName);
    return tracker.faceCascadeLoaded;
}

bool TrackingEngine::loadSmileCascade(const std::string& folder)
{
    tracker.smileCascadeLoaded = loadCascade(tracker.smileCascade, folder + smileCascadeName);
    return tracker.smileCascadeLoaded;
}

bool TrackingEngine::takeLandmarkModel(cv::Ptr<cv::face::FacemarkLBF> model)
{
    // Shares ownership of the model; an empty pointer still replaces the previous one.
    tracker.facemark = model;
    tracker.facemarkLoaded = !model.empty();
    return tracker.facemarkLoaded;
}
