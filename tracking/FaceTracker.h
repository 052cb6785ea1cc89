// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine object: camera, models, frames, face rectangle, tracked points, motion,
// pointer target, smile state and run flags. One instance lives for the whole run.
//
// Threads: the user-interface thread runs the frame step. Each group below says who else
// touches it: the face detector thread (runFaceDetector) and the cursor mover thread
// (MouseDialog::runCursorMover). A group that says nothing is the user-interface thread's.

#include "tracking/Camera.h"
#include "tracking/ClickTriggers.h"
#include "tracking/EwmaFilter.h"
#include "tracking/TrackedPoint.h"
#include "tracking/Truncate.h"

#include <opencv2/core.hpp>
#include <opencv2/face.hpp>
#include <opencv2/objdetect.hpp>
#include <opencv2/videoio.hpp>

#include "platform/Platform.h"
#include "tracking/TrackerSettings.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

class FaceTracker : public TrackerSettings {
public:
    explicit FaceTracker(Platform& platform);

    Platform& platform;

    // Set before the worker threads start and not changed while they run; the detector
    // thread calls mouseDialog->requestFaceIndicator.
    ClickTriggers* mouseDialog = nullptr;  // the follower window

    // Run flags. engineAlive: every thread reads it, false ends them all. pausedByMouse: the
    // cursor mover reads it. stopped (Start/Stop) is the user-interface thread's alone.
    std::atomic<bool> engineAlive{true};
    bool stopped = true;
    std::atomic<bool> pausedByMouse{false};

    // Camera and models. The detector thread reads faceCascade, loaded before it starts.
    Camera camera;
    cv::CascadeClassifier faceCascade;
    cv::CascadeClassifier smileCascade;
    cv::Ptr<cv::face::Facemark> facemark;
    bool faceCascadeLoaded = false;
    bool smileCascadeLoaded = false;
    bool facemarkLoaded = false;

    cv::Mat colorFrame;  // the captured frame, drawn on for the preview

    // Shared by the frame step and the face detector thread: read and written only under
    // sharedLock (or through copies taken under it).
    std::mutex sharedLock;
    cv::Mat grayFrame;       // converted by the step; searched and partly equalised by the detector
    cv::Mat equalizeBuffer;  // the detector's view of the equalised part of grayFrame
    cv::Rect faceRect;
    cv::Rect equalizeRect;
    std::vector<cv::Rect> faces;
    std::vector<cv::Rect> previousFaces;
    // How far the point set moved since the frame the latest detection pass searched: between
    // passes the face is where faceRect was, moved by this.
    cv::Point2f faceShift{0, 0};
    std::string statusText;
    float patchWidth = 0;  // each point's box, set from the face size (setPatchSize)
    float patchHeight = 0;

    // Constants the detector thread reads: the smallest face of a whole-frame search, and the
    // sizes a search near the last face looks for, as shares of that face (detectFaces).
    const cv::Size smallestFace{65, 65};
    const double nearbySmallestShare = 0.8;
    const double nearbyLargestShare = 1.25;

    // Written by the detector, read by the frame step.
    std::atomic<bool> faceFound{false};
    std::atomic<bool> faceEverDetected{false};
    // Passes in a row that found no face, counted up to one past those faceInView forgives.
    std::atomic<int> passesWithoutFace{0};

    const std::string faceNotDetectedText = "Face not detected";
    std::string errorText;

    // Feature points, followed by pyramidal Lucas-Kanade flow on trackBox's pixels: a point
    // costs a few microseconds where a correlation tracker on a box of the face cost a tenth
    // of a millisecond, and it moves by fractions of a pixel, not whole ones.
    std::vector<cv::Point2f> corners;
    std::vector<TrackedPoint> points;
    cv::Rect2d trackBox;
    std::vector<cv::Mat> previousPyramid;  // the last frame's trackImage, for the flow
    const cv::Size flowWindow{21, 21};
    const int flowLevels = 3;  // reaches some 80 px a frame, far beyond a fast head's step
    const float patchDivisor = 2.0f;
    // A point's box is half the face, within limits; its width is the largest step a point may
    // make in a frame (more is a jump), and its centre is where the point is judged against
    // the face. The limits were set for the correlation trackers the points had before, whose
    // work grew with the box; they are kept so the judging is as it was: boxes wider than
    // largestPatch shrink, but keep at least smallestPatchShare of the face's half, and none
    // is under smallestPatch. The detector thread reads these three through setPatchSize: they
    // change only before the threads start (the tracking quality bench tunes them).
    float largestPatch = 54.0f;
    float smallestPatchShare = 0.8f;
    float smallestPatch = 40.0f;
    double minDistance = 10.0;
    int maxCorners = 17;  // (int)(minCornersCount × 1.7)
    cv::TermCriteria subPixCriteria{0, 0, 0.0};
    bool needReinit = true;
    bool needTopUp = false;
    bool justInitialised = true;
    int contributingCount = 0;

    // Motion. meanDx and meanDy are read by the detector thread (to move the face it found);
    // the cursor mover reads pointerTarget and writes appliedTarget.
    float sumDx = 0, sumDy = 0;
    std::atomic<float> meanDx{0}, meanDy{0};
    float motionMagnitude = 0;
    const float motionReference = 0.04f;
    float accelerationCoefficient = 0.0046f;  // from velocitySlider 3.0
    int stepX = 0, stepY = 0;
    // Where the cursor mover takes the pointer: one value, so it never pairs a new x with an old y.
    std::atomic<ScreenPoint> pointerTarget{};
    // The target the cursor mover last took the pointer to, written after the move.
    std::atomic<ScreenPoint> appliedTarget{};
    cv::Point cursorPos{0, 0};
    int screenWidth = 0, screenHeight = 0;
    EwmaFilter stepXFilter, stepYFilter;
    // The detector's widths of one face at one distance differ by up to a step of its scale
    // pyramid (a tenth), and a step scaled by each would not bring the pointer back with the
    // head: the width the step divides by follows only a larger change, a head that came
    // nearer or went farther.
    int stepFaceWidth = 0;
    const int faceWidthJitterPercent = 15;

    // Smile.
    std::vector<std::vector<cv::Point2f>> landmarks;
    bool landmarksFitted = false;
    // The first face of the last successful fit, as its box and as cells of that box: the
    // fit takes a third of the frame step, and a face that matches them cell for cell, within
    // what the camera's noise changes, keeps those landmarks.
    cv::Rect fittedFace;
    cv::Mat fittedCells;
    const cv::Size fitCellGrid{16, 16};
    const double fitCellTolerance = 2.0;  // grey levels; noise of sigma 4 moves a cell by some 1 at most (estimated)
    std::vector<cv::Rect> smiles;
    bool aiSmile = false, geoSmile = false;
    int smileAngle = 60;
    float pitchFactor = 0;
    float halfDeficit = 0;
    EwmaFilter angleFilter, pitchFilter;
    const double geometryAlpha = 0.6;
    cv::Point leftGuide{0, 0}, rightGuide{0, 0};

    // Trigger dispatch: when the last frame's trigger inputs were handed over (platform ticks).
    std::int64_t lastDispatchTicks = 0;

    // Operations, one file each (named after the file).
    // FaceTracker.cpp: the set-up of the first Start.
    void firstStartInit();
    // FaceTracker.FrameStep.cpp: one frame; false ends the tracking loop (colorFrame empty when
    // the camera gave no picture). trackFrame is its
    // part that works on grayFrame: it holds sharedLock while it converts the frame and
    // updates the points (what it calls there must not take it), runs the smile tests on
    // copies, and returns false when a rebuild found too few corners (the step ends early).
    bool processFrame();
    bool trackFrame();
    // FaceTracker.Detector.cpp: one detection pass, and the detector thread's loop.
    // A pass first searches near the face the latest pass found, moved by the points' motion
    // since: a region twice its size, at sizes from nearbySmallestShare to nearbyLargestShare of
    // it. That costs a tenth of a whole-frame search, which runs only when it finds nothing.
    void detectFaces();
    std::vector<cv::Rect> searchNear(const cv::Mat& searched, const cv::Rect& face);
    void runFaceDetector(const std::atomic<int>& faceFrames);
    // faceFrames × 100 ms after a pass that found a face, × 20 ms otherwise; never negative.
    static std::chrono::milliseconds detectorSleep(int faceFrames, bool faceFound);
    // Whether the user is in front of the camera: the detector found a face at one of its
    // latest passes. A pass or two that miss a face still there do not end it.
    bool faceInView() const;
    // FaceTracker.FeaturePoints.cpp
    bool rebuildPoints();  // false: too few corners, needReinit stays set
    // Corners of the face region moved by faceShift (the region is returned), minDistance apart.
    cv::Rect searchCorners(int count, double quality);
    TrackedPoint newPoint(cv::Point2f framePoint) const;  // a point at a frame position
    void topUpPoints();
    cv::Rect movedFaceRect() const;           // faceRect moved by faceShift, inside the frame
    void setPatchSize(const cv::Rect& face);  // face / patchDivisor, within the limits above
    // updateTrackers: followPoints, then judgePoints. followPoints moves each point's box by the
    // optical flow from the last frame's trackImage (newborn points stay) and says which were
    // found; judgePoints keeps, anchors or drops each point and measures the motion.
    void updateTrackers(cv::Mat& drawImage, const cv::Mat& trackImage);
    std::vector<char> followPoints(const cv::Mat& trackImage);
    void judgePoints(cv::Mat& drawImage, const std::vector<char>& tracked);
    // FaceTracker.PointerMotion.cpp: the motion half of updateTrackers, and its step.
    void outputMotion();
    int steadyFaceWidth();  // faceRect's width, unless it is within the jitter of the last one used
    void updatePointerTarget(cv::Point2f meanMotion, int faceWidth);
    // FaceTracker.SmileTriggers.cpp
    // What the smile tests read of the shared state, copied under sharedLock so that they
    // run without it. Empty when no smile test runs on this frame.
    struct SmileInput {
        cv::Mat gray;
        cv::Rect mouthBase;           // the face region whose lower half the cascade searches
        std::vector<cv::Rect> faces;  // for the landmark fit
    };
    SmileInput takeSmileInput();
    void detectSmileCascade(const SmileInput& input);
    void fitLandmarksAndTestSmile(const SmileInput& input);
    // The input's first face as cells of fitCellGrid; empty when the box leaves the picture.
    cv::Mat faceCells(const SmileInput& input) const;
    void measureSmileGeometry(cv::Mat& drawImage, const std::vector<cv::Point2f>& landmarkList);
    void dispatchTriggers();
    // FaceTracker.Overlays.cpp
    void drawFaceStatus();
    void drawErrorText();

    // velocitySlider × 0.002 − 0.0014, the product in double, the result in float.
    void updateAccelerationCoefficient()
    {
        accelerationCoefficient = static_cast<float>(static_cast<double>(velocitySlider) * 0.002 - 0.0014);
    }
    void updateMaxCorners() { maxCorners = truncatedToInt(minCornersCount * 1.7); }
};
