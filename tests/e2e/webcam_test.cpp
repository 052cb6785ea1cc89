// SPDX-License-Identifier: GPL-3.0-or-later
// The webcam path: tevrona started without --camera finds the webcams the test camera
// (tools/testcam) plugs in as /dev/videoN and reads them through OpenCV's V4L2 capture.
#include "Scenario.h"
#include "TargetClient.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

class WebcamScenario : public Scenario {
protected:
    // Node N plays this video, with the test camera's options (formats=, fault=).
    void plug(int node, const std::string& videoName, const std::string& options = "")
    {
        const std::string name = "TESTCAM_VIDEO" + std::to_string(node);
        tevrona.setEnv(name, video(videoName));
        tevrona.setEnv(name + "_OPTIONS", options);
    }
    // Every node gone, or back.
    void unplugAll(bool gone) { std::ofstream(control()) << (gone ? "unplug 0\n" : ""); }
    void launchWithWebcams()
    {
        tevrona.setEnv("LD_PRELOAD", TEVRONA_TESTCAM_LIBRARY);
        tevrona.setEnv("TESTCAM_CONTROL", control().string());
        tevrona.setEnv("TESTCAM_LOG", (tevrona.scratch() / "camera.log").string());
        unplugAll(false);
        launchedAt = std::chrono::steady_clock::now();
        tevrona.start({});
        const auto window = desktop.waitForWindow("Tevrona", 15s, "NORMAL");
        if (!window)
            throw std::runtime_error("the main window did not appear");
        mainWindow = *window;
    }
    // How many frames node N has delivered.
    int framesFrom(int node)
    {
        std::ifstream log(tevrona.scratch() / "camera.log");
        const std::string prefix = "video" + std::to_string(node) + " frame ";
        int count = 0;
        for (std::string line; std::getline(log, line);)
            count += line.starts_with(prefix);
        return count;
    }
    std::filesystem::path control() { return tevrona.scratch() / "camera-control"; }
};

class WebcamFormat : public WebcamScenario, public ::testing::WithParamInterface<const char*> {};

// Tracking and a dwell click through a webcam sending this format.
TEST_P(WebcamFormat, HeadMovesThePointerAndADwellClicks)
{
    tevrona.writeConfig({{"detectDwellFlag", "1"}, {"detectSmileGeoFlag", "0"}, {"mouseClick", "0"}});
    plug(0, "late-move.avi", std::string("formats=") + GetParam());
    launchWithWebcams();
    const Rect pad = besideMainWindow();
    TargetClient targets(xvfb.display(), {{"pad", pad}});
    const Point start{pad.x + 40, pad.centre().y};
    clickToolbar("T");
    desktop.warpPointer(start);
    ASSERT_TRUE(waitForTracking(10s));
    // The head holds still (a dwell click there), moves right 4 s into the stream, and holds
    // still again: a click where it rests now.
    const auto clickedRightOfStart = [&] {
        for (const TargetEvent& e : targets.buttons())
            if (e.kind == "press" && e.at.x - start.x >= 30)
                return true;
        return false;
    };
    ASSERT_TRUE(eventually(clickedRightOfStart, 20s)) << "no dwell click where the head took the pointer";
    for (const TargetEvent& e : targets.buttons())
        EXPECT_EQ(e.button, 1);
    EXPECT_TRUE(tevrona.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, WebcamFormat, ::testing::Values("YUYV", "MJPG"),
                         [](const auto& testCase) { return std::string(testCase.param); });

TEST_F(WebcamScenario, HighDefinitionWebcamIsTracked)
{
    tevrona.writeConfig({});
    plug(0, "late-move-720p.avi");
    launchWithWebcams();
    clickToolbar("T");
    desktop.warpPointer(besideMainWindow().centre());
    ASSERT_TRUE(waitForTracking(10s));
    // The head goes right 4 s into the stream, and back when the 14 s video starts over. On a
    // busy machine Tevrona gets about 3 of the camera's 30 frames a second at this size, so the
    // first move may fall between two frames and be lost: either move shows the head followed.
    const auto samples = samplePointer(16s);
    ASSERT_FALSE(samples.empty());
    int left = samples.front().at.x, right = left;
    for (const PointerSample& s : samples) {
        left = std::min(left, s.at.x);
        right = std::max(right, s.at.x);
    }
    EXPECT_GE(right - left, 50) << "the pointer did not follow the head";
    EXPECT_TRUE(tevrona.messages().empty());
}

// No hand is needed: Tevrona tells the loss, looks for the webcam by itself, and goes on
// once it is back.
TEST_F(WebcamScenario, UnpluggedWebcamIsToldAndTrackingResumesByItselfOnceItIsBack)
{
    tevrona.writeConfig({});
    plug(0, "still.avi");
    launchWithWebcams();
    clickToolbar("T");
    ASSERT_TRUE(waitForTracking(10s));

    unplugAll(true);
    EXPECT_TRUE(eventually([&] { return tevrona.printed(cameraLostText) == 1; }, 10s)) << tevrona.output();
    // Start while it is out: a try at once, and still no box.
    clickToolbar("T");
    EXPECT_FALSE(desktop.waitForWindow("Tevrona", 2s, "DIALOG"));

    unplugAll(false);
    const int framesBefore = framesFrom(0);
    ASSERT_TRUE(eventually([&] { return tevrona.printed(cameraBackText) == 1; }, 20s))
        << "tracking did not resume: " << tevrona.output();
    // Taken frames, that is: a busy machine takes fewer than the camera's 30 a second.
    EXPECT_TRUE(eventually([&] { return framesFrom(0) > framesBefore + 10; }, 5s))
        << framesFrom(0) - framesBefore << " frames taken";
    EXPECT_TRUE(tevrona.messages().empty());
    EXPECT_TRUE(tevrona.process().running());
}

TEST_F(WebcamScenario, WebcamBusyInAnotherProgramIsToldAndNothingHangs)
{
    tevrona.writeConfig({});
    plug(0, "still.avi", "fault=busy");
    launchWithWebcams();
    clickToolbar("T");
    EXPECT_EQ(tevrona.answerMessage(desktop, 5s),
              "The webcam is in use by another program. Close that program, then press Start");
    clickToolbar("E");
    EXPECT_EQ(tevrona.process().waitExit(10s), 0);
}

// Not in the group "video": the webcam is there, and the box says what keeps it closed.
TEST_F(WebcamScenario, WebcamTheUserMayNotOpenIsToldWithWhatToDo)
{
    tevrona.writeConfig({});
    plug(0, "still.avi", "fault=denied");
    launchWithWebcams();
    clickToolbar("T");
    const auto said = tevrona.answerMessage(desktop, 5s);
    ASSERT_TRUE(said);
    EXPECT_EQ(said->rfind("You may not use the webcam: your user is not in the group \"video\".", 0), 0u) << *said;
    EXPECT_NE(said->find("sudo adduser $USER video"), std::string::npos) << *said;
}

TEST_F(WebcamScenario, FirstWebcamGivesNoPictureTheSecondIsUsed)
{
    tevrona.writeConfig({});
    plug(0, "still.avi", "fault=noframes");
    plug(1, "still.avi", "fault=metadata");
    plug(2, "still.avi");
    launchWithWebcams();
    clickToolbar("T");
    // The first gets the time a webcam has to show its first picture (5 s), then the next.
    ASSERT_TRUE(waitForTracking(15s));
    EXPECT_TRUE(eventually([&] { return framesFrom(2) > 10; }, 5s)) << framesFrom(2) << " frames taken";
    EXPECT_EQ(framesFrom(0), 0);
    EXPECT_TRUE(tevrona.messages().empty());
}

TEST_F(WebcamScenario, NoWebcamIsToldWithinTwoSeconds)
{
    tevrona.writeConfig({});
    launchWithWebcams();
    clickToolbar("T");
    const auto pressed = std::chrono::steady_clock::now();
    const auto box = desktop.waitForWindow("Tevrona", 10s, "DIALOG");
    ASSERT_TRUE(box) << "no message";
    // The bound is the behaviour asked for: a user must not wait on a search for cameras.
    EXPECT_LE(secondsSince(pressed), 2.0);
    EXPECT_EQ(tevrona.answerMessage(desktop, 1s), "Please connect your webcam");
}

TEST_F(WebcamScenario, PipeWithoutWriterIsGivenUpOnAndTheWindowStaysUsable)
{
    tevrona.writeConfig({});
    const std::filesystem::path pipe = tevrona.scratch() / "silent.y4m";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    launch(pipe.string());
    clickToolbar("T");
    const auto pressed = std::chrono::steady_clock::now();
    EXPECT_EQ(tevrona.answerMessage(desktop, 15s), "Please connect your webcam");
    EXPECT_LE(secondsSince(pressed), 8.0);
    // The open still waiting for a writer holds nothing up.
    clickToolbar("E");
    EXPECT_EQ(tevrona.process().waitExit(10s), 0);
}
