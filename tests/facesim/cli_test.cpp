// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line tool writes a video that OpenCV's capture reads back, with its truth file.
#include <gtest/gtest.h>
#include <opencv2/videoio.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Runs the built tool through the shell and judges it by its exit status and the files it leaves.
// A good run must give a readable video and a truth file of equal length; bad arguments must give
// a failure status and no output file.
TEST(FacesimTool, WritesAVideoCaptureOpensAndOneTruthLinePerFrame)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "facesim_cli_test";
    std::filesystem::create_directories(dir);
    const std::string video = (dir / "smile.avi").string(), truth = (dir / "smile.txt").string();
    const std::string command = std::string(FACESIM_TOOL) + " --face 1 --builtin still:1 --size 320x240 --fps 10 --out "
                                + video + " --truth " + truth;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    cv::VideoCapture capture(video);
    ASSERT_TRUE(capture.isOpened());
    cv::Mat frame;
    int frames = 0;
    while (capture.read(frame)) {
        EXPECT_EQ(frame.size(), cv::Size(320, 240));
        ++frames;
    }
    // One second at 10 frames a second, with both ends included: 1 * 10 + 1 = 11.
    EXPECT_EQ(frames, 11);

    std::ifstream lines(truth);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        ++count;
    EXPECT_EQ(count, 11);
    std::filesystem::remove_all(dir);
}

TEST(FacesimTool, FailsLoudlyOnBadInput)
{
    // The process id keeps runs side by side from seeing each other's files.
    const std::string out =
        (std::filesystem::temp_directory_path() / ("facesim-bad-" + std::to_string(getpid()))).string();
    for (const std::string& args :
         {"--face 99 --builtin still --out " + out + ".avi", "--face 0 --builtin nope --out " + out + ".avi",
          "--face 0 --builtin still --out " + out, std::string("--bogus")}) {
        const std::string command = std::string(FACESIM_TOOL) + " " + args + " 2>/dev/null";
        EXPECT_NE(std::system(command.c_str()), 0) << args;
        // Both names are checked because the third case passes the path without ".avi".
        EXPECT_FALSE(std::filesystem::exists(out + ".avi") || std::filesystem::exists(out)) << args;
    }
}

}  // namespace
