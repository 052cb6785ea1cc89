// SPDX-License-Identifier: GPL-3.0-or-later
// The engine when its camera misbehaves: a source reopened with another frame size, a frame
// step that fails on every frame, pictures that are not 8-bit colour.

#include "tracking/CameraFrame.h"
#include "tests/support/EngineFixture.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace {

// A face that holds, then moves sideways by dx over a second and holds again.
FrameFolder movingFace(cv::Size size, int width, int dx)
{
    return FrameFolder(
        facesim::Simulator(0,
                           script("width " + std::to_string(width) + "\n0 0 0 1 0 0 1\n1 0 0 1 0 0 1\n2 "
                                  + std::to_string(dx) + " 0 1 0 0 1\n3 " + std::to_string(dx) + " 0 1 0 0 1"),
                           size, 30.0));
}

// A lost camera that comes back is opened anew, with the engine's regions still those of the
// old frames: smaller frames cut them off, larger ones leave them off the face.
TEST(CameraFaults, ReopenedSourceWithAnotherFrameSizeIsTrackedAgain)
{
    struct Case {
        const char* name;
        cv::Size size;
        int faceWidth;
    } cases[] = {{"smaller", {480, 360}, 220}, {"larger", {1280, 720}, 330}};
    for (const Case& c : cases) {
        Engine engine;
        const FrameFolder first = movingFace({640, 480}, 220, 0);
        engine.start(first.pattern());
        ScriptedRun run(engine);
        run.run(first.count);
        ASSERT_TRUE(engine.tracker.faceFound) << c.name;

        const FrameFolder second = movingFace(c.size, c.faceWidth, c.size.width / 8);
        ASSERT_TRUE(engine.tracker.camera.openNow(second.pattern(), cv::CAP_IMAGES)) << c.name;
        const int xBefore = engine.platform.pointerPosition().x;
        EXPECT_EQ(run.run(second.count), second.count) << c.name << ": the loop goes on";

        const cv::Rect frame(0, 0, c.size.width, c.size.height);
        EXPECT_TRUE(engine.tracker.faceFound) << c.name;
        EXPECT_EQ(engine.tracker.faceRect & frame, engine.tracker.faceRect) << c.name << ": region inside the frame";
        EXPECT_FALSE(engine.tracker.needReinit) << c.name;
        EXPECT_GT(engine.platform.pointerPosition().x, xBefore + 100) << c.name << ": the pointer follows the head";
    }
}

// A minute of frames at 30 a second, each failing in the frame step (the face region is wider
// than the frame allows): the error is shown, nothing accumulates, the loop never ends.
TEST(CameraFaults, FrameStepErrorOnEveryFrameForAMinute)
{
    Engine engine;
    cv::Mat textured(480, 640, CV_8UC3);
    cv::randu(textured, 0, 255);
    const FrameFolder frames(std::vector<cv::Mat>(30, textured));
    engine.start(frames.pattern());
    engine.tracker.minDistRatio = 8.0;  // corners enough for a full set in any region
    engine.tracker.detectDwellFlag = true;
    engine.tracker.stopped = false;

    const int minute = 60 * 30;
    std::string firstError;
    std::size_t firstPoints = 0;
    for (int frame = 0; frame < minute; ++frame) {
        if (frame % frames.count == 0) {
            ASSERT_TRUE(engine.tracker.camera.openNow(frames.pattern(), cv::CAP_IMAGES));
        }
        engine.tracker.faceRect = {100, 100, 400, 300};
        ASSERT_TRUE(engine.tracker.processFrame()) << "frame " << frame;
        ASSERT_NE(engine.tracker.errorText, "") << "frame " << frame;
        if (frame == 0) {
            firstError = engine.tracker.errorText;
            firstPoints = engine.tracker.points.size();
        }
        ASSERT_EQ(engine.tracker.errorText, firstError) << "frame " << frame;
        ASSERT_TRUE(engine.tracker.needReinit);
        ASSERT_EQ(engine.tracker.points.size(), firstPoints) << "each rebuild replaces the set";
        ASSERT_TRUE(engine.mouseDialog.smileTimerIdle);
    }
    EXPECT_EQ(engine.platform.clockTicks, std::int64_t{minute} * 20 * 10000) << "every frame waited its 20 ms";
    EXPECT_EQ(engine.platform.previewFrames, minute);
    EXPECT_TRUE(engine.platform.messages.empty());
    EXPECT_TRUE(engine.platform.posted.empty());
    EXPECT_TRUE(engine.platform.injected.empty()) << "no click from a failing step";
    EXPECT_LE(engine.tracker.corners.size(), static_cast<std::size_t>(engine.tracker.maxCorners));
}

// Image sequences of any picture kind a file can hold: the face is found and followed as in
// the 8-bit colour frames the simulator renders.
TEST(CameraFaults, FramesOfEveryPictureKindAreTracked)
{
    struct Case {
        const char* name;
        const char* extension;
        std::function<cv::Mat(const cv::Mat&)> convert;
    } cases[] = {
        {"float HDR", "hdr",
         [](const cv::Mat& bgr) {
             cv::Mat f;
             bgr.convertTo(f, CV_32FC3, 1 / 255.0);
             return f;
         }},
        {"16-bit PNG", "png",
         [](const cv::Mat& bgr) {
             cv::Mat w;
             bgr.convertTo(w, CV_16UC3, 257);
             return w;
         }},
        {"grey PNG", "png",
         [](const cv::Mat& bgr) {
             cv::Mat g;
             cv::cvtColor(bgr, g, cv::COLOR_BGR2GRAY);
             return g;
         }},
        {"16-bit grey PNG", "png",
         [](const cv::Mat& bgr) {
             cv::Mat g;
             cv::cvtColor(bgr, g, cv::COLOR_BGR2GRAY);
             g.convertTo(g, CV_16U, 257);
             return g;
         }},
        {"PNG with alpha", "png",
         [](const cv::Mat& bgr) {
             cv::Mat a;
             cv::cvtColor(bgr, a, cv::COLOR_BGR2BGRA);
             return a;
         }},
    };
    const facesim::Simulator face(0, script("width 220\n0 0 0 1 0 0 1\n1 0 0 1 0 0 1\n2 80 0 1 0 0 1\n3 80 0 1 0 0 1"),
                                  {640, 480}, 30.0);
    for (const Case& c : cases) {
        std::vector<cv::Mat> frames;
        for (int i = 0; i < face.frameCount(); ++i)
            frames.push_back(c.convert(face.frame(i).image));
        const FrameFolder folder(frames, c.extension);
        Engine engine;
        engine.start(folder.pattern());
        ScriptedRun run(engine);
        const int xBefore = engine.platform.pointerPosition().x;
        EXPECT_EQ(run.run(folder.count), folder.count) << c.name << ": the loop goes on";
        EXPECT_TRUE(engine.tracker.faceFound) << c.name;
        EXPECT_EQ(engine.tracker.errorText, "") << c.name;
        EXPECT_EQ(engine.tracker.colorFrame.type(), CV_8UC3) << c.name;
        EXPECT_TRUE(engine.platform.messages.empty()) << c.name;
        EXPECT_GT(engine.platform.pointerPosition().x, xBefore + 100) << c.name << ": the pointer follows the head";
    }
}

// Kinds no camera gives as a picture are refused, not guessed at.
TEST(CameraFaults, FramesOfNoPictureKindAreRefused)
{
    for (const int type : {CV_8UC2, CV_8SC3, CV_16SC1, CV_32SC3, CV_16FC3}) {
        cv::Mat frame(4, 4, type, cv::Scalar::all(1));
        EXPECT_FALSE(toEngineFrame(frame)) << cv::typeToString(type);
    }
}

}  // namespace
