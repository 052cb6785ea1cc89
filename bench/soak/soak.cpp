// SPDX-License-Identifier: GPL-3.0-or-later
// tevrona_soak [MINUTES [EVERY]]: the engine with its face detector and cursor mover threads
// on an endless simulated camera at 30 frames a second (a face that moves, dwells, smiles
// and leaves, over and over), with dwell and smile clicking on. Every EVERY minutes
// (default 5; MINUTES defaults to 60) it prints the process's resident memory, threads,
// open files and the processor time of one frame step on the frame loop's thread.
//
// The camera is a named pipe fed by a child process, so its frames are not counted here.

#include "tracking/ModelFiles.h"
#include "tests/support/PacedCamera.h"
#include "SoakPlatform.h"
#include "actuation/TrackingEngine.h"

#include <facesim/facesim.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// One cycle of 12 s that ends where it starts.
const char* const cycle = "width 200\n"
                          "0 0 0 1 0 0 1\n"
                          "1 60 0 1 0 0 1\n"
                          "2 60 40 1 5 0 1\n"
                          "3 0 0 1 0 0 1\n"
                          "6 0 0 1 0 0 1\n"  // still: a dwell click
                          "6.5 0 0 1 0 1 1\n"
                          "8 0 0 1 0 1 1\n"  // a smile
                          "8.5 0 0 1 0 0 1\n"
                          "9.5 0 0 1 0 0 0\n"  // the face leaves ...
                          "11 0 0 1 0 0 1\n"   // ... and comes back
                          "12 0 0 1 0 0 1\n";

struct Usage {
    long rssKb = 0;
    int threads = 0;
    int openFiles = 0;
};

Usage usageNow()
{
    Usage usage;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "VmRSS:")
            fields >> usage.rssKb;
        else if (key == "Threads:")
            fields >> usage.threads;
    }
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++usage.openFiles;
    return usage;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Frame-step times of one report period; the storage is taken once.
class StepTimes {
public:
    explicit StepTimes(std::size_t capacity) { times.reserve(capacity); }
    void add(double ms)
    {
        if (times.size() < times.capacity())
            times.push_back(ms);
    }
    double mean() const
    {
        double sum = 0;
        for (double t : times)
            sum += t;
        return times.empty() ? 0 : sum / static_cast<double>(times.size());
    }
    double p95()
    {
        if (times.empty())
            return 0;
        const auto at = times.begin() + static_cast<long>(times.size() * 95 / 100);
        std::nth_element(times.begin(), at, times.end());
        return *at;
    }
    std::size_t count() const { return times.size(); }
    void clear() { times.clear(); }

private:
    std::vector<double> times;
};

struct Report {
    double minutes = 0;
    Usage usage;
    double stepMeanMs = 0, stepP95Ms = 0;
};

void print(const char* label, const Report& r, std::size_t frames, const SoakPlatform& platform)
{
    std::printf("%-6s %7.1f min  RSS %7ld kB  threads %2d  files %3d  step CPU mean %6.2f ms p95 %6.2f ms"
                "  (%zu frames; clicks %ld, sounds %ld, messages %ld)\n",
                label, r.minutes, r.usage.rssKb, r.usage.threads, r.usage.openFiles, r.stepMeanMs, r.stepP95Ms, frames,
                platform.clickEvents.load(), platform.soundsQueued.load(), platform.messageCount.load());
    std::fflush(stdout);
}

// The camera's side, in its own process: renders one cycle, then plays it round and round.
[[noreturn]] void serveCamera(const std::filesystem::path& pipe)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::istringstream text(cycle);
    const facesim::Simulator simulator(0, facesim::parseScript(text), {640, 480}, 30.0);
    std::vector<cv::Mat> frames;
    for (int i = 0; i + 1 < simulator.frameCount(); ++i)  // the last frame is the first again
        frames.push_back(simulator.frame(i).image);
    PacedCamera camera(
        pipe, [&frames](int i) { return frames[static_cast<std::size_t>(i) % frames.size()]; },
        std::numeric_limits<int>::max());
    for (;;)
        pause();
}

}  // namespace

int main(int argc, char** argv)
{
    const double minutes = argc > 1 ? std::stod(argv[1]) : 60.0;
    const double every = argc > 2 ? std::stod(argv[2]) : 5.0;
    const std::string folder = TEVRONA_PROGRAM_DIR;
    const std::filesystem::path pipe =
        std::filesystem::temp_directory_path() / ("tevrona-soak-" + std::to_string(getpid()) + ".y4m");

    const pid_t cameraProcess = fork();
    if (cameraProcess == 0)
        serveCamera(pipe);

    SoakPlatform platform;
    TrackingEngine engine(platform);
    MouseDialog& mouseDialog = engine.follower;
    FaceTracker& tracker = engine.tracker;
    const bool faceCascade = engine.loadFaceCascade(folder);
    const bool smileCascade = engine.loadSmileCascade(folder);
    if (!faceCascade || !smileCascade
        || !engine.takeLandmarkModel(loadLandmarkModel(folder + TrackingEngine::landmarkModelName))) {
        std::fprintf(stderr, "models missing in %s\n", folder.c_str());
        return 1;
    }
    cv::setNumThreads(1);  // enableMultithreading off, as it ships
    tracker.detectDwellFlag = true;
    tracker.detectSmileGeoFlag = true;
    tracker.detectSmileAIFlag = true;
    tracker.stopped = false;
    platform.pointer = {platform.desktop.width / 2, platform.desktop.height / 2};
    platform.folder = folder;
    mouseDialog.loadClickSound();

    while (!std::filesystem::is_fifo(pipe))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!tracker.camera.openNow(pipe.string(), cv::CAP_FFMPEG)) {
        std::fprintf(stderr, "the camera pipe does not open\n");
        return 1;
    }
    tracker.firstStartInit();

    const std::atomic<int> faceFrames{5};
    const std::atomic<bool> leftButtonDown{false};
    std::thread detector([&] { tracker.runFaceDetector(faceFrames); });
    std::thread mover([&] { mouseDialog.runCursorMover(tracker, leftButtonDown); });

    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    auto elapsedMinutes = [&] { return std::chrono::duration<double>(Clock::now() - began).count() / 60.0; };
    StepTimes steps(static_cast<std::size_t>(std::max(1.0, every) * 60 * 40));
    std::size_t frames = 0;
    Report start, last;
    bool running = true;
    double nextReport = std::min(1.0, every);  // the first figures after a warm-up minute
    print("begin", {0, usageNow(), 0, 0}, 0, platform);
    while (running) {
        const double before = threadCpuMs();
        running = tracker.processFrame();
        steps.add(threadCpuMs() - before);
        ++frames;
        const double now = elapsedMinutes();
        if (now >= nextReport || now >= minutes || !running) {
            last = {now, usageNow(), steps.mean(), steps.p95()};
            steps.clear();
            if (start.minutes == 0) {
                start = last;
                print("start", last, frames, platform);
            } else {
                print("at", last, frames, platform);
            }
            nextReport += every;
            running = running && now < minutes;
        }
    }
    tracker.engineAlive = false;
    detector.join();
    mover.join();
    kill(cameraProcess, SIGKILL);
    waitpid(cameraProcess, nullptr, 0);
    std::filesystem::remove(pipe);

    std::printf("\nsoak %.1f min, %zu frames (%.1f per second)\n", last.minutes, frames, frames / (last.minutes * 60));
    std::printf("RSS %ld -> %ld kB (%+ld kB); threads %d -> %d; open files %d -> %d;"
                " step CPU mean %.2f -> %.2f ms, p95 %.2f -> %.2f ms\n",
                start.usage.rssKb, last.usage.rssKb, last.usage.rssKb - start.usage.rssKb, start.usage.threads,
                last.usage.threads, start.usage.openFiles, last.usage.openFiles, start.stepMeanMs, last.stepMeanMs,
                start.stepP95Ms, last.stepP95Ms);
    return 0;
}
