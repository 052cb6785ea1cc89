// SPDX-License-Identifier: GPL-3.0-or-later
// The engine on a simulated camera: real face photos, the real detector, points, shipped
// landmark model and click timing, the virtual clock moving 20 ms per frame step as the key
// wait does.
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

constexpr double fps = 50.0;  // one frame per 20 ms frame step

facesim::Script smileHeld(double seconds)
{
    facesim::Pose neutral;
    facesim::Pose smiling;
    smiling.smile = 1.0;
    facesim::Script script;
    script.keyframes = {{0, neutral},
                        {1.5, neutral},
                        {1.6, smiling},
                        {1.6 + seconds, smiling},
                        {1.7 + seconds, neutral},
                        {2.7 + seconds, neutral}};
    return script;
}

class Scenario {
public:
    Engine engine;
    std::vector<double> smilingSeconds;  // frame times at which a smile was seen

    Scenario(int face, const facesim::Script& script) : frames(facesim::Simulator(face, script, {640, 480}, fps))
    {
        engine.loadSmileModels();
        engine.platform.pointer = {700, 400};
        engine.mouseDialog.OnInitDialog();
        engine.mouseDialog.smileLimit = engine.mouseDialog.singleLimit;  // as the toolbar's Single button leaves it
        engine.start(frames.pattern());
        engine.tracker.stopped = false;  // Start pressed: clicks go out
    }

    void run()
    {
        ScriptedRun run(engine, fps);
        for (int i = 0; i < frames.count; ++i) {
            ASSERT_TRUE(run.step());
            if (engine.tracker.geoSmile || engine.tracker.aiSmile)
                smilingSeconds.push_back(i / fps);
        }
    }
    int leftClicks() const
    {
        int n = 0;
        for (const auto& event : engine.platform.injected)
            n += event.button == MouseButtonEvent::LeftPress;
        return n;
    }

private:
    FrameFolder frames;
};

std::string seen(const std::vector<double>& times)
{
    if (times.empty())
        return "no smile seen";
    return "smile seen in " + std::to_string(times.size()) + " frames from " + std::to_string(times.front()) + " s to "
           + std::to_string(times.back()) + " s";
}

struct SmileCase {
    int face;
    double heldSeconds;
    int clicks;
};

class SimulatedSmile : public ::testing::TestWithParam<SmileCase> {};

TEST_P(SimulatedSmile, ClicksOnceForASecondLongSmileAndNotForAShortOne)
{
    Scenario scenario(GetParam().face, smileHeld(GetParam().heldSeconds));
    scenario.run();
    ASSERT_FALSE(scenario.smilingSeconds.empty()) << "the smile must be seen, however short";
    EXPECT_EQ(scenario.leftClicks(), GetParam().clicks) << seen(scenario.smilingSeconds);
    EXPECT_EQ(scenario.engine.platform.injected.size(), 3u * GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(Faces, SimulatedSmile,
                         ::testing::Values(SmileCase{1, 1.0, 1}, SmileCase{1, 0.3, 0}, SmileCase{3, 1.0, 1},
                                           SmileCase{3, 0.3, 0}, SmileCase{5, 1.0, 1}, SmileCase{5, 0.3, 0}),
                         [](const auto& testCase) {
                             return "Face" + std::to_string(testCase.param.face)
                                    + (testCase.param.heldSeconds > 0.5 ? "Held1s" : "Held03s");
                         });

TEST(SimulatedDwell, ThreeSecondsOfStillnessGiveOneClickAtThePointer)
{
    Scenario scenario(1, facesim::builtInScript("still:3.2"));
    scenario.engine.tracker.detectDwellFlag = true;
    scenario.run();
    ASSERT_EQ(scenario.leftClicks(), 1);
    const ScreenPoint at = scenario.engine.platform.pointer;
    const auto& move = scenario.engine.platform.injected.back();
    EXPECT_FALSE(move.button.has_value());
    ASSERT_TRUE(move.moveTo.has_value());
    EXPECT_EQ(*move.moveTo, at);
}

// The shipped model, counting the fits asked of it.
class CountingFacemark : public cv::face::Facemark {
public:
    explicit CountingFacemark(cv::Ptr<cv::face::Facemark> model) : model(std::move(model)) {}
    int fits = 0;
    void loadModel(cv::String path) override { model->loadModel(path); }
    bool fit(cv::InputArray image, cv::InputArray faces, cv::OutputArrayOfArrays landmarks) override
    {
        ++fits;
        return model->fit(image, faces, landmarks);
    }

private:
    cv::Ptr<cv::face::Facemark> model;
};

// Frames of a noisy face, neutral for a second, then smiling; the face box the detector gives
// for the first. For each frame: whether the geometric test saw a smile, and the fits made.
struct FitRun {
    std::vector<bool> smiling;
    int fits = 0;
};

FitRun runGeometricTest(bool keepUnchangedFaces)
{
    const facesim::Simulator sim(1, facesim::builtInScript("smile:1"), {640, 480}, 30.0);
    Engine engine;
    engine.loadSmileModels();
    FaceTracker& tracker = engine.tracker;
    auto counting = cv::makePtr<CountingFacemark>(tracker.facemark);
    tracker.facemark = counting;
    tracker.angleFilter.alpha = tracker.geometryAlpha;
    tracker.pitchFilter.alpha = tracker.geometryAlpha;

    FaceTracker::SmileInput input;
    cv::cvtColor(sim.frame(0).image, input.gray, cv::COLOR_BGR2GRAY);
    tracker.faceCascade.detectMultiScale(input.gray, input.faces, 1.1, 5, 0, tracker.smallestFace);
    EXPECT_EQ(input.faces.size(), 1u);
    FitRun run;
    for (int i = 0; i < 60; ++i) {
        tracker.colorFrame = sim.frame(i).image;
        cv::cvtColor(tracker.colorFrame, input.gray, cv::COLOR_BGR2GRAY);
        tracker.geoSmile = false;
        if (!keepUnchangedFaces)
            tracker.fittedCells.release();
        tracker.fitLandmarksAndTestSmile(input);
        run.smiling.push_back(tracker.geoSmile);
    }
    run.fits = counting->fits;
    return run;
}

// The fit is the largest part of a frame step; a face whose picture the camera's noise alone
// changed keeps its landmarks, and the smile is seen on the same frames as with a fit on each.
TEST(LandmarkFit, AStillFaceIsNotFittedAgainAndTheSmileIsSeenAsWithAFitOnEveryFrame)
{
    const FitRun everyFrame = runGeometricTest(false);
    const FitRun kept = runGeometricTest(true);
    ASSERT_EQ(everyFrame.fits, 60);
    EXPECT_LT(kept.fits, 30) << kept.fits << " fits for a neutral second of 30 frames and a smile";
    EXPECT_EQ(kept.smiling, everyFrame.smiling);
    EXPECT_TRUE(std::find(kept.smiling.begin(), kept.smiling.end(), true) != kept.smiling.end());
}

}  // namespace
