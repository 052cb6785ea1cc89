// SPDX-License-Identifier: GPL-3.0-or-later
// Costs of the frame step's parts and of the detection pass at 640×480 with one face, and
// the whole process's CPU use in a tracking run paced at 30 frames per second.

#include "tests/support/EngineFixture.h"
#include "tracking/FrameGeometry.h"

#include <opencv2/imgproc.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <ctime>
#include <thread>

namespace {

// A face `width` pixels wide (jaw to jaw; webcam faces are 120 to 250) moving slowly to and
// fro, as a user's head does while pointing. Rendered once per width.
const std::vector<cv::Mat>& colourFrames(int width)
{
    static std::map<int, std::vector<cv::Mat>> rendered;
    std::vector<cv::Mat>& frames = rendered[width];
    if (frames.empty()) {
        const facesim::Simulator simulator(0,
                                           script("width " + std::to_string(width)
                                                  + "\n0 0 0 1 0 0 1\n1 12 4 1 0 0 1\n2 -8 -4 1 0 0 1\n3 0 0 1 0 0 1"),
                                           {640, 480}, 30.0);
        for (int i = 0; i < simulator.frameCount(); ++i)
            frames.push_back(simulator.frame(i).image);
    }
    return frames;
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Per-call process CPU times (OpenCV's own worker threads included), reported as counters.
struct CpuSamples {
    std::vector<double> ms;
    void report(benchmark::State& state)
    {
        std::sort(ms.begin(), ms.end());
        state.counters["median_cpu_ms"] = ms[ms.size() / 2];
        state.counters["p90_cpu_ms"] = ms[ms.size() * 9 / 10];
    }
};

// An engine whose face was found on the first frame.
struct TrackingEngine : Engine {
    const std::vector<cv::Mat>& frames;
    std::size_t next = 0;

    explicit TrackingEngine(int width) : frames(colourFrames(width))
    {
        tracker.screenWidth = 1920;
        tracker.screenHeight = 1080;
        tracker.subPixCriteria = {cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 6, 0.03};
        tracker.stepXFilter.alpha = tracker.stepYFilter.alpha = tracker.ewmaAlpha;
        tracker.updateMaxCorners();
        loadNext();
        tracker.detectFaces();
        if (!tracker.faceFound)
            throw std::runtime_error("the simulated face was not found");
    }
    void loadNext()
    {
        tracker.colorFrame = frames[next++ % frames.size()].clone();
        cv::cvtColor(tracker.colorFrame, tracker.grayFrame, cv::COLOR_BGR2GRAY);
    }
    // Rebuilds until the corner search succeeds on some frame.
    void ensurePoints()
    {
        while (tracker.needReinit) {
            if (tracker.rebuildPoints())
                tracker.needReinit = false;
            else
                loadNext();
        }
    }
};

void GreyConversion(benchmark::State& state)
{
    const cv::Mat& frame = colourFrames(220)[0];
    cv::Mat grey;
    for (auto _ : state)
        cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
}
BENCHMARK(GreyConversion);

// updateTrackers with its marks (the motion half is a few float operations, measured apart).
void PointUpdate(benchmark::State& state)
{
    TrackingEngine engine(static_cast<int>(state.range(0)));
    FaceTracker& tracker = engine.tracker;
    double points = 0;
    CpuSamples samples;
    for (auto _ : state) {
        state.PauseTiming();
        engine.loadNext();
        engine.ensurePoints();
        points += static_cast<double>(tracker.points.size());
        const cv::Mat trackImage = tracker.grayFrame(nearestRect(tracker.trackBox));
        state.ResumeTiming();
        const double start = processCpuSeconds();
        tracker.updateTrackers(tracker.colorFrame, trackImage);
        samples.ms.push_back((processCpuSeconds() - start) * 1e3);
        if (tracker.contributingCount < tracker.minCornersCount)
            tracker.needReinit = true;
    }
    state.counters["points"] = points / static_cast<double>(state.iterations());
    state.counters["patch_width"] = tracker.patchWidth;
    samples.report(state);
}
BENCHMARK(PointUpdate)->Arg(150)->Arg(220)->Arg(300);

void Motion(benchmark::State& state)
{
    TrackingEngine engine(220);
    FaceTracker& tracker = engine.tracker;
    float dx = 0.4f;
    for (auto _ : state) {
        tracker.sumDx = dx * 15;
        tracker.sumDy = 0.3f * 15;
        tracker.contributingCount = 15;
        tracker.justInitialised = false;
        tracker.outputMotion();
        dx = -dx;
        benchmark::DoNotOptimize(tracker.pointerTarget.load().x);
    }
}
BENCHMARK(Motion);

void Overlays(benchmark::State& state)
{
    TrackingEngine engine(220);
    FaceTracker& tracker = engine.tracker;
    tracker.errorText = "OpenCV(4.6.0) error: (-215:Assertion failed) in function 'Mat'";
    for (auto _ : state) {
        tracker.drawFaceStatus();
        tracker.drawErrorText();
    }
}
BENCHMARK(Overlays);

// Steps 6 to 12 of the frame step without the smile work: grey conversion, points, motion,
// status marks; the capture and the key wait are not counted.
// Frames that rebuild the points (a corner search over the frame) cost more; their share is
// reported beside the median.
void FrameStepWithoutSmile(benchmark::State& state)
{
    TrackingEngine engine(static_cast<int>(state.range(0)));
    FaceTracker& tracker = engine.tracker;
    tracker.detectSmileGeoFlag = false;
    tracker.detectSmileAIFlag = false;
    CpuSamples samples;
    int rebuilds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tracker.colorFrame = engine.frames[engine.next++ % engine.frames.size()].clone();
        const bool rebuild = tracker.needReinit;
        state.ResumeTiming();
        const double start = processCpuSeconds();
        tracker.trackFrame();
        samples.ms.push_back((processCpuSeconds() - start) * 1e3);
        rebuilds += rebuild ? 1 : 0;
        if (!tracker.errorText.empty())
            state.SkipWithError(tracker.errorText.c_str());
    }
    state.counters["rebuild_share"] = static_cast<double>(rebuilds) / static_cast<double>(state.iterations());
    samples.report(state);
}
BENCHMARK(FrameStepWithoutSmile)->Arg(150)->Arg(220)->Arg(300)->Iterations(300);

void DetectionPass(benchmark::State& state)
{
    TrackingEngine engine(220);
    for (auto _ : state)
        engine.tracker.detectFaces();
}
BENCHMARK(DetectionPass)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BareDetectMultiScale(benchmark::State& state)
{
    TrackingEngine engine(220);
    std::vector<cv::Rect> faces;
    for (auto _ : state)
        engine.tracker.faceCascade.detectMultiScale(engine.tracker.grayFrame, faces, 1.1, 5,
                                                    cv::CASCADE_DO_CANNY_PRUNING | cv::CASCADE_FIND_BIGGEST_OBJECT,
                                                    cv::Size(65, 65), cv::Size(0, 0));
}
BENCHMARK(BareDetectMultiScale)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A tracking run with its three threads and a camera that delivers 30 frames per second:
// the frame loop waits for each frame's time as a webcam read does.
void PacedRunCpu(benchmark::State& state)
{
    const std::vector<cv::Mat>& oneLap = colourFrames(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Engine engine;
        engine.tracker.detectSmileGeoFlag = false;
        std::vector<cv::Mat> frames;
        for (int lap = 0; lap < 3; ++lap)
            frames.insert(frames.end(), oneLap.begin(), oneLap.end());
        const FrameFolder folder(frames);
        engine.start(folder.pattern());
        const std::atomic<int> faceFrames{5};
        const std::atomic<bool> leftButtonDown{false};
        state.ResumeTiming();

        const double cpuStart = processCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        std::thread detector([&] { engine.tracker.runFaceDetector(faceFrames); });
        std::thread mover([&] { engine.mouseDialog.runCursorMover(engine.tracker, leftButtonDown); });
        auto frameTime = wallStart;
        while (engine.tracker.processFrame()) {
            frameTime += std::chrono::microseconds(33333);
            std::this_thread::sleep_until(frameTime);
        }
        engine.tracker.engineAlive = false;
        detector.join();
        mover.join();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        state.counters["cpu_percent_of_one_core"] = 100.0 * (processCpuSeconds() - cpuStart) / wall;
        state.counters["face_found"] = engine.tracker.faceFound ? 1 : 0;
    }
}
BENCHMARK(PacedRunCpu)->Arg(150)->Arg(220)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
