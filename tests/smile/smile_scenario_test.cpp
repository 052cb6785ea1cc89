// SPDX-License-Identifier: GPL-3.0-or-later
// The engine on a simulated camera: real face photos, the real detector, points, shipped
// landmark model and click timing, the virtual clock moving 20 ms per frame step as the key
// wait does.
#include "EngineFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr double fps = 50.0;  // one frame per 20 ms frame step

// With 0.3 s held, the full smile lasts from 1.6 s to 1.9 s, neutral is back at 2.0 s and the
// script ends at 3.0 s. The last neutral second leaves room for a late or second click to be
// counted.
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

    // The frames are already on disk when the body runs, so start can open their pattern. The
    // smile models have to be loaded explicitly because the Engine constructor switches the
    // geometric smile off.
    Scenario(int face, const facesim::Script& script) : frames(facesim::Simulator(face, script, {640, 480}, fps))
    {
        engine.loadSmileModels();
        engine.platform.pointer = {700, 400};
        engine.mouseDialog.OnInitDialog();
        engine.mouseDialog.smileLimit = engine.mouseDialog.singleLimit;  // as the toolbar's Single button leaves it
        engine.start(frames.pattern());
        engine.tracker.stopped = false;  // Start pressed: clicks go out
    }

    // ASSERT_TRUE needs a function that returns void, and a failure leaves only this function, not
    // the calling test. The step count is the number of written frames, so a loop that ends early
    // fails here.
    void run()
    {
        ScriptedRun run(engine, fps);
        for (int i = 0; i < frames.count; ++i) {
            ASSERT_TRUE(run.step());
            // Either detector counts as a sighting. The time comes from the frame index: frame 80
            // is 80 / 50 = 1.6 s.
            if (engine.tracker.geoSmile || engine.tracker.aiSmile)
                smilingSeconds.push_back(i / fps);
        }
    }
    int leftClicks() const
    {
        // An input without a button, such as a bare pointer move, compares unequal to LeftPress
        // and adds 0.
        int n = 0;
        for (const auto& event : engine.platform.injected)
            n += event.button == MouseButtonEvent::LeftPress;
        return n;
    }

private:
    // Owns the images the camera reads during run, so it has to live as long as the scenario.
    FrameFolder frames;
};

// Gives the first and last sighting only, so gaps between them show up just as a lower frame
// count. The early return keeps front and back off an empty vector.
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
    // Without this check the short smile could pass with 0 clicks merely because no detector had
    // noticed it.
    ASSERT_FALSE(scenario.smilingSeconds.empty()) << "the smile must be seen, however short";
    EXPECT_EQ(scenario.leftClicks(), GetParam().clicks) << seen(scenario.smilingSeconds);
    // Each click is expected to inject three inputs, so the cases with 0 clicks also fail on a
    // stray pointer move.
    EXPECT_EQ(scenario.engine.platform.injected.size(), 3u * GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(Faces, SimulatedSmile,
                         ::testing::Values(SmileCase{1, 1.0, 1}, SmileCase{1, 0.3, 0}, SmileCase{3, 1.0, 1},
                                           SmileCase{3, 0.3, 0}, SmileCase{5, 1.0, 1}, SmileCase{5, 0.3, 0}),
                         [](const auto& testCase) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so 0.3 is spelled 03.
                             return "Face" + std::to_string(testCase.param.face)
                                    + (testCase.param.heldSeconds > 0.5 ? "Held1s" : "Held03s");
                         });

TEST(SimulatedDwell, ThreeSecondsOfStillnessGiveOneClickAtThePointer)
{
    Scenario scenario(1, facesim::builtInScript("still:3.2"));
    scenario.engine.tracker.detectDwellFlag = true;
    scenario.run();
    // Stops the test before back() could be called on an empty list.
    ASSERT_EQ(scenario.leftClicks(), 1);
    const ScreenPoint at = scenario.engine.platform.pointer;
    const auto& move = scenario.engine.platform.injected.back();
    EXPECT_FALSE(move.button.has_value());
    ASSERT_TRUE(move.moveTo.has_value());
    EXPECT_EQ(*move.moveTo, at);
}

}  // namespace
