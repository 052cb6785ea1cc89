// The engine on a simulated camera: real face photos, the real detector, points, landmark
// model and click timing, the virtual clock moving 20 ms per frame step as the key wait does.
#include "FaceTracker.h"
#include "MouseDialog.h"
#include "VirtualPlatform.h"

#include <facesim/facesim.hpp>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <unistd.h>

namespace {

constexpr double fps = 50.0;  // one frame per 20 ms frame step

facesim::Script smileHeld(double seconds)
{
    facesim::Pose neutral;
    facesim::Pose smiling;
    smiling.smile = 1.0;
    facesim::Script script;
    script.keyframes = {{0, neutral},         {1.5, neutral},         {1.6, smiling},
                        {1.6 + seconds, smiling}, {1.7 + seconds, neutral}, {2.7 + seconds, neutral}};
    return script;
}

class Scenario {
public:
    VirtualPlatform platform;
    MouseDialog dialog{platform};
    FaceTracker tracker{platform};
    std::vector<double> smilingSeconds;  // frame times at which a smile was seen

    Scenario(int face, const facesim::Script& script)
    {
        char name[] = "/tmp/smile-scenario-XXXXXX";
        folder = mkdtemp(name);
        const facesim::Simulator sim(face, script, {640, 480}, fps);
        frames = sim.frameCount();
        for (int i = 0; i < frames; ++i)
            cv::imwrite(framePath(i), sim.frame(i).image);

        EXPECT_TRUE(tracker.faceCascade.load(HAAR_DIR "/haarcascade_frontalface_alt2.xml"));
        EXPECT_TRUE(tracker.smileCascade.load(HAAR_DIR "/haarcascade_smile.xml"));
        auto lbf = cv::face::FacemarkLBF::create();
        lbf->loadModel(LBF_MODEL);
        tracker.facemark = lbf;
        tracker.mouseDialog = &dialog;
        EXPECT_TRUE(tracker.camera.open(folder / "%04d.bmp", cv::CAP_IMAGES));

        platform.pointer = {700, 400};
        dialog.OnInitDialog();
        dialog.smileLimit = dialog.singleLimit;  // as the toolbar's Single button leaves it
        tracker.firstStartInit([](unsigned, std::uintptr_t) {});
        tracker.stopped = false;
    }
    ~Scenario() { std::filesystem::remove_all(folder); }

    void run()
    {
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(tracker.processFrame());
            if (tracker.geoSmile || tracker.aiSmile)
                smilingSeconds.push_back(i / fps);
            // The detector thread's pace with faceFrames 5 and a face in view: 500 ms.
            if (i % 25 == 0)
                tracker.detectFaces();
        }
    }
    int leftClicks() const
    {
        int n = 0;
        for (const auto& event : platform.injected)
            n += (event.flags & MOUSEEVENTF_LEFTDOWN) != 0;
        return n;
    }

private:
    std::filesystem::path folder;
    int frames = 0;
    std::string framePath(int i) const
    {
        char file[16];
        std::snprintf(file, sizeof file, "%04d.bmp", i);
        return folder / file;
    }
};

std::string seen(const std::vector<double>& times)
{
    if (times.empty())
        return "no smile seen";
    return "smile seen in " + std::to_string(times.size()) + " frames from " + std::to_string(times.front())
           + " s to " + std::to_string(times.back()) + " s";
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
    EXPECT_EQ(scenario.platform.injected.size(), 3u * GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(Faces, SimulatedSmile,
                         ::testing::Values(SmileCase{1, 1.0, 1}, SmileCase{1, 0.3, 0}, SmileCase{3, 1.0, 1},
                                           SmileCase{3, 0.3, 0}, SmileCase{5, 1.0, 1}, SmileCase{5, 0.3, 0}),
                         [](const auto& info) {
                             return "Face" + std::to_string(info.param.face)
                                    + (info.param.heldSeconds > 0.5 ? "Held1s" : "Held03s");
                         });

TEST(SimulatedDwell, ThreeSecondsOfStillnessGiveOneClickAtThePointer)
{
    facesim::Script still = facesim::builtInScript("still:3.2");
    Scenario scenario(1, still);
    scenario.tracker.detectDwellFlag = true;
    scenario.run();
    ASSERT_EQ(scenario.leftClicks(), 1);
    const ScreenPoint at = scenario.platform.pointer;
    const auto& move = scenario.platform.injected.back();
    EXPECT_EQ(move.flags, 0x8001u);
    EXPECT_EQ(move.dx, static_cast<int>(at.x * 65535.0 / 1919));
    EXPECT_EQ(move.dy, static_cast<int>(at.y * 65535.0 / 1079));
}

}  // namespace
