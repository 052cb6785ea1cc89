// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/EngineFixture.h"

#include "tracking/ModelFiles.h"

#include <opencv2/imgcodecs.hpp>

#include <sstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

std::string faceCascadePath() { return std::string(TEVRONA_PROGRAM_DIR "/") + TrackingEngine::faceCascadeName; }

// parseScript reads from a stream, so the text is wrapped in one.
facesim::Script script(const std::string& text)
{
    std::istringstream in(text);
    return facesim::parseScript(in);
}

// Throws when the cascade cannot be loaded, so a test fails at set-up and not later with a face
// that is never found.
Engine::Engine()
{
    if (!parts.loadFaceCascade(TEVRONA_PROGRAM_DIR "/"))
        throw std::runtime_error("face cascade missing: " + faceCascadePath());
    // As start-up does with enableMultithreading off (the default): OpenCV on the caller's thread.
    cv::setNumThreads(1);
    // The smile work has its own tests; without the landmark model it stays off here.
    tracker.detectSmileGeoFlag = false;
    // The pointer starts where a user would have it: in the middle of the screen.
    platform.pointer = {platform.desktop.width / 2, platform.desktop.height / 2};
}

void Engine::loadSmileModels()
{
    // Both loads are tried before either result is checked, and the flag goes on only when both
    // succeeded.
    const bool smileCascade = parts.loadSmileCascade(TEVRONA_PROGRAM_DIR "/");
    const bool landmarks = parts.takeLandmarkModel(
        loadLandmarkModel(std::string(TEVRONA_PROGRAM_DIR "/") + TrackingEngine::landmarkModelName));
    if (!smileCascade || !landmarks)
        throw std::runtime_error("smile models missing from " TEVRONA_PROGRAM_DIR);
    tracker.detectSmileGeoFlag = true;
}

// CAP_IMAGES makes OpenCV take the source as a numbered image sequence, such as the one
// FrameFolder::pattern names. The first-start set-up runs only once the camera is open.
void Engine::start(const std::string& cameraSource)
{
    if (!tracker.camera.openNow(cameraSource, cv::CAP_IMAGES))
        throw std::runtime_error("camera source does not open: " + cameraSource);
    tracker.firstStartInit();
}

int Engine::leftClicks() const
{
    int n = 0;
    for (const MouseInput& input : platform.injected)
        n += input.button == MouseButtonEvent::LeftPress;
    return n;
}

FrameFolder::FrameFolder(const std::vector<cv::Mat>& frames, const std::string& extension) : extension(extension)
{
    // The process id separates test programs running at the same time, and the serial number
    // separates folders within one program.
    static int serial = 0;
    folder = std::filesystem::temp_directory_path()
             / ("tevrona-frames-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(folder);
    for (const cv::Mat& frame : frames) {
        char name[32];
        // The first frame becomes 00000.bmp. The numbers run without gaps, and count ends as the
        // number of frames; pattern() must use the same %05d form.
        std::snprintf(name, sizeof name, "%05d.", count++);
        if (!cv::imwrite((folder / (name + extension)).string(), frame))
            throw std::runtime_error("cannot write a frame as " + extension);
    }
}

namespace {
std::vector<cv::Mat> renderAll(const facesim::Simulator& simulator)
{
    std::vector<cv::Mat> frames;
    for (int i = 0; i < simulator.frameCount(); ++i)
        frames.push_back(simulator.frame(i).image);
    return frames;
}
}  // namespace

// All frames are rendered into memory first and then written by the other constructor, so long
// scripts cost memory for every picture at once.
FrameFolder::FrameFolder(const facesim::Simulator& simulator) : FrameFolder(renderAll(simulator)) {}

FrameFolder::~FrameFolder()
{
    // The error_code overload reports a failure without throwing, as a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string FrameFolder::pattern() const { return (folder / ("%05d." + extension)).string(); }

ScriptedRun::ScriptedRun(Engine& engine, double fps, int faceFrames)
    : engine(engine), framePeriod(1.0 / fps), faceFrames(faceFrames)
{}

// The frame is processed first, then a due detection pass, then the pointer move. When
// processFrame reports the end, the clock stays where it was and the step does not count.
bool ScriptedRun::step()
{
    if (!engine.tracker.processFrame())
        return false;
    // Both times start at 0, so the first step includes a pass. With faceFrames 5 the next one is
    // due 0.045 + 5 * 0.1 = 0.545 s later if a face was found, or 0.145 s later if not. At 30
    // frames per second, 0.545 s means the 17th step after this one.
    if (time >= nextPass) {
        engine.tracker.detectFaces();
        engine.platform.runPosted();
        const double passSeconds = 0.045;
        nextPass = time + passSeconds + faceFrames * (engine.tracker.faceFound ? 0.1 : 0.02);
    }
    if (moverEnabled)
        engine.mouseDialog.followTarget(engine.tracker, leftButtonDown);
    time += framePeriod;
    return true;
}

int ScriptedRun::run(int frames)
{
    int made = 0;
    // The count is tested before step(), so no frame beyond the requested number is consumed.
    while (made < frames && step())
        ++made;
    return made;
}

// The condition is tested before the deadline, so it is evaluated at least once even with a limit
// of zero. The steady clock keeps the wait unaffected by changes to the system time.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
