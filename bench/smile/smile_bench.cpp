// SPDX-License-Identifier: GPL-3.0-or-later
// Per-frame cost of the smile work at 640×480: the landmark fit with the geometric test,
// the geometric test alone, and the smile cascade on the mouth region.
#include "tracking/FaceTracker.h"
#include "platform/VirtualPlatform.h"

#include <facesim/facesim.hpp>

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

namespace {

// A tracker holding one smiling frame of a simulated face, its face found as the detector does.
struct SmileFrame {
    VirtualPlatform platform;
    FaceTracker tracker{platform};
    cv::Mat original;

    SmileFrame()
    {
        facesim::Simulator sim(1, facesim::builtInScript("smile"), {640, 480}, 30.0);
        // Frame 45 at 30 frames a second lies 1.5 s into the script.
        original = sim.frame(45).image;  // in the middle of the smile
        tracker.colorFrame = original.clone();
        cv::cvtColor(original, tracker.grayFrame, cv::COLOR_BGR2GRAY);
        tracker.faceCascade.load(HAAR_DIR "/haarcascade_frontalface_alt2.xml");
        tracker.smileCascade.load(HAAR_DIR "/haarcascade_smile.xml");
        tracker.faceCascade.detectMultiScale(tracker.grayFrame, tracker.faces, 1.1, 5,
                                             cv::CASCADE_DO_CANNY_PRUNING | cv::CASCADE_FIND_BIGGEST_OBJECT,
                                             cv::Size(65, 65));
        // The detection pass is not run as a whole here, so the flag and the rectangle it would
        // leave are set by hand. An empty result gives an empty rectangle, and the benchmarks
        // check faceFound or landmarksFitted before they time anything that needs a face.
        tracker.faceFound = !tracker.faces.empty();
        tracker.faceRect = tracker.faces.empty() ? cv::Rect() : tracker.faces.front();
        auto lbf = cv::face::FacemarkLBF::create();
        lbf->loadModel(LBF_MODEL);
        tracker.facemark = lbf;
        tracker.angleFilter.alpha = tracker.geometryAlpha;
        tracker.pitchFilter.alpha = tracker.geometryAlpha;
    }
};

// The frame is built on the first call and shared by the benchmarks after it, so the models load
// once, outside the timed loops. Tracker state set by one benchmark is still there for the next.
SmileFrame& frame()
{
    static SmileFrame shared;
    return shared;
}

void BM_LandmarkFitAndGeometry(benchmark::State& state)
{
    FaceTracker& tracker = frame().tracker;
    if (!tracker.faceFound) {
        state.SkipWithError("no face found in the simulated frame");
        return;
    }
    // Taken once before the loop, so that only the fit and the geometric test are timed, on the
    // same input each time.
    const FaceTracker::SmileInput input = tracker.takeSmileInput();
    for (auto _ : state) {
        tracker.fitLandmarksAndTestSmile(input);
        benchmark::DoNotOptimize(tracker.geoSmile);
    }
    // The last verdict is shown beside the time: a 0 here means the timed path ended without
    // seeing the smile.
    state.counters["smile"] = tracker.geoSmile;
}

void BM_GeometryOnly(benchmark::State& state)
{
    FaceTracker& tracker = frame().tracker;
    // One untimed fit supplies the landmarks that the loop then measures again and again.
    tracker.fitLandmarksAndTestSmile(tracker.takeSmileInput());
    if (!tracker.landmarksFitted) {
        state.SkipWithError("no landmarks");
        return;
    }
    // A copy, so the loop's input does not depend on what happens to the tracker's own list.
    const auto landmarks = tracker.landmarks.front();
    for (auto _ : state) {
        tracker.measureSmileGeometry(tracker.colorFrame, landmarks);
        benchmark::DoNotOptimize(tracker.geoSmile);
    }
}

void BM_SmileCascade(benchmark::State& state)
{
    FaceTracker& tracker = frame().tracker;
    // The registered Arg(60) arrives here as range(0).
    tracker.minNeighborsSmileDetector = static_cast<int>(state.range(0));
    tracker.detectSmileAIFlag = true;
    const FaceTracker::SmileInput input = tracker.takeSmileInput();
    for (auto _ : state) {
        tracker.detectSmileCascade(input);
        benchmark::DoNotOptimize(tracker.aiSmile);
    }
    state.counters["smile"] = tracker.aiSmile;
}

BENCHMARK(BM_LandmarkFitAndGeometry)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GeometryOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmileCascade)->Arg(60)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
