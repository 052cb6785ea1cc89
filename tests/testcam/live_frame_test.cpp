// SPDX-License-Identifier: GPL-3.0-or-later
// A camera node fed live: what a program renders into the live frame file while the camera
// streams is what the camera shows next, at the camera's own frame rate.
#include "LiveFrame.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

cv::Mat pattern(cv::Size size, int seed)
{
    cv::Mat bgr(size, CV_8UC3);
    cv::randu(bgr, cv::Scalar::all(0), cv::Scalar::all(255));
    cv::GaussianBlur(bgr, bgr, {}, 6);  // survives the camera's chroma subsampling
    cv::putText(bgr, std::to_string(seed), {100, 300}, cv::FONT_HERSHEY_SIMPLEX, 8, cv::Scalar::all(seed % 2 * 255),
                20);
    return bgr;
}

double meanAbsDiff(const cv::Mat& a, const cv::Mat& b) { return cv::norm(a, b, cv::NORM_L1) / a.total() / 3; }

}  // namespace

TEST(LiveFrameFile, ReadsBackWhatWasPublished)
{
    const auto path = std::filesystem::temp_directory_path() / ("testcam-live-" + std::to_string(getpid()));
    LiveFrameFile writer = LiveFrameFile::create(path, {64, 48});
    const LiveFrameFile reader = LiveFrameFile::open(path);
    EXPECT_EQ(reader.size(), cv::Size(64, 48));
    const cv::Mat a = pattern({64, 48}, 1);
    writer.publish(a);
    cv::Mat seen;
    reader.read(seen);
    EXPECT_EQ(cv::norm(seen, a, cv::NORM_INF), 0);
    EXPECT_THROW(writer.publish(cv::Mat(10, 10, CV_8UC3)), std::invalid_argument);
    std::filesystem::remove(path);
    EXPECT_THROW(LiveFrameFile::open(path), std::runtime_error);
}

// The node is configured from the environment at the first look at it, so this test sets it
// up itself before anything in the process looks at a camera.
TEST(LiveCamera, ShowsTheNewestRenderedFrameAtTheNodesRate)
{
    const auto path = std::filesystem::temp_directory_path() / ("testcam-live-cam-" + std::to_string(getpid()));
    const cv::Size size(640, 480);
    LiveFrameFile writer = LiveFrameFile::create(path, size);
    const cv::Mat first = pattern(size, 1), second = pattern(size, 2);
    writer.publish(first);
    ASSERT_EQ(setenv("TESTCAM_VIDEO0", ("live:" + path.string()).c_str(), 1), 0);
    ASSERT_EQ(setenv("TESTCAM_VIDEO0_OPTIONS", "fps=25", 1), 0);

    cv::VideoCapture camera(0, cv::CAP_V4L2);
    ASSERT_TRUE(camera.isOpened());
    EXPECT_EQ(camera.get(cv::CAP_PROP_FRAME_WIDTH), size.width);
    EXPECT_EQ(camera.get(cv::CAP_PROP_FPS), 25);
    cv::Mat seen;
    ASSERT_TRUE(camera.read(seen));
    EXPECT_LT(meanAbsDiff(seen, first), 6) << "the camera's picture is not the published one";

    writer.publish(second);
    // Frames already queued may still show the first picture; the newest comes soon after.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool shown = false;
    while (!shown && std::chrono::steady_clock::now() < deadline && camera.read(seen))
        shown = meanAbsDiff(seen, second) < 6;
    EXPECT_TRUE(shown) << "the newly published picture never reached the camera";
    // Then the stream keeps the node's rate, not the writer's (which publishes nothing more).
    const auto paced = std::chrono::steady_clock::now();
    for (int k = 0; k < 50; ++k)
        ASSERT_TRUE(camera.read(seen));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - paced).count();
    // Less the few frames that were already waiting in the queued buffers.
    EXPECT_GT(seconds, 1.6) << "50 frames came faster than 25 a second";
    EXPECT_LT(meanAbsDiff(seen, second), 6);
    std::filesystem::remove(path);
}
