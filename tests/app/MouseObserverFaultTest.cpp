// A desktop that cannot report mouse use (an X server without XInput 2.2): the user is told,
// and the head still moves the pointer, only without the pause.
#include "MainWindowFixture.h"

#include <facesim/facesim.hpp>
#include <opencv2/imgcodecs.hpp>

#include <sstream>

namespace {
class NoMouseObserver : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        std::filesystem::copy_file(LANDMARK_MODEL, folder / "lbfmodel.yaml",
                                   std::filesystem::copy_options::overwrite_existing);
        writeDefaultConfig();
        // Still for the first half second, then 60 pixels to the right.
        std::istringstream motion("width 220\n0 0 0 1 0 0 1\n0.5 0 0 1 0 0 1\n1.5 60 0 1 0 0 1\n");
        facesim::Simulator simulator(0, facesim::parseScript(motion), {640, 480}, 30.0);
        std::filesystem::create_directories(folder / "frames");
        for (int i = 0; i < simulator.frameCount(); ++i)
            cv::imwrite((folder / "frames" / cv::format("%04d.png", i)).string(), simulator.frame(i).image);
        frameCount = simulator.frameCount();
        platform.observerAvailable = false;
        start();
        platform.messages.clear();
        window->cameraSource = (folder / "frames" / "%04d.png").string();
    }

    int frameCount = 0;
};
}

TEST_F(NoMouseObserver, StartSaysSoAndTheHeadStillMovesThePointer)
{
    const ScreenPoint before = platform.pointerPosition();
    window->OnStartStop();  // runs until the frames run out
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_NE(platform.messages[0].find("XInput 2.2"), std::string::npos) << platform.messages[0];
    EXPECT_EQ(platform.messages[1], "No captured frame");
    EXPECT_GE(platform.previewFrames, frameCount - 1);
    EXPECT_GT(tracker->targetX, before.x + 20) << "the pointer target followed the head";

    window->OnExit();
    window->joinWorkers();
}
