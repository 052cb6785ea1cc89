// SPDX-License-Identifier: GPL-3.0-or-later
// A program on libv4l2 (v4l2_open, v4l2_ioctl, v4l2_mmap) reads the test camera's picture,
// converted by libv4lconvert from the camera's MJPG or YUYV to RGB24: the video's picture.
#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <sys/mman.h>
#include <sys/select.h>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <cstring>
#include <string>

class Libv4l2Camera : public ::testing::TestWithParam<int> {};

TEST_P(Libv4l2Camera, DeliversTheVideosPictureAsRgb)
{
    const std::string node = "/dev/video" + std::to_string(GetParam());
    const int fd = v4l2_open(node.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = 640;
    format.fmt.pix.height = 480;
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
    ASSERT_EQ(v4l2_ioctl(fd, VIDIOC_S_FMT, &format), 0) << std::strerror(errno);
    ASSERT_EQ(format.fmt.pix.pixelformat, V4L2_PIX_FMT_RGB24);

    v4l2_requestbuffers request{};
    request.count = 4;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    ASSERT_EQ(v4l2_ioctl(fd, VIDIOC_REQBUFS, &request), 0) << std::strerror(errno);
    std::vector<std::pair<void*, size_t>> maps;
    for (unsigned i = 0; i < request.count; ++i) {
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        b.index = i;
        ASSERT_EQ(v4l2_ioctl(fd, VIDIOC_QUERYBUF, &b), 0);
        void* p = v4l2_mmap(nullptr, b.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, b.m.offset);
        ASSERT_NE(p, MAP_FAILED) << std::strerror(errno);
        maps.emplace_back(p, b.length);
        ASSERT_EQ(v4l2_ioctl(fd, VIDIOC_QBUF, &b), 0);
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    ASSERT_EQ(v4l2_ioctl(fd, VIDIOC_STREAMON, &type), 0);

    // Wait on the descriptor as a capture loop does.
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    timeval timeout{5, 0};
    ASSERT_EQ(select(fd + 1, &readable, nullptr, nullptr, &timeout), 1);
    v4l2_buffer b{};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    ASSERT_EQ(v4l2_ioctl(fd, VIDIOC_DQBUF, &b), 0) << std::strerror(errno);
    ASSERT_EQ(b.bytesused, 640u * 480u * 3u);
    const cv::Mat rgb(480, 640, CV_8UC3, maps[b.index].first);
    cv::Mat seen;
    cv::cvtColor(rgb, seen, cv::COLOR_RGB2BGR);

    // The first frame of the video, as OpenCV decodes the file.
    cv::VideoCapture video(TESTCAM_STILL_VIDEO, cv::CAP_FFMPEG);
    cv::Mat expected;
    ASSERT_TRUE(video.read(expected));
    const double meanDifference = cv::norm(seen, expected, cv::NORM_L1) / (expected.total() * 3.0);
    // Sensor noise frame to frame and the camera's JPEG or 4:2:2 sampling, not another picture.
    EXPECT_LT(meanDifference, 8.0);

    EXPECT_EQ(v4l2_ioctl(fd, VIDIOC_STREAMOFF, &type), 0);
    for (const auto& [p, length] : maps)
        v4l2_munmap(p, length);
    EXPECT_EQ(v4l2_close(fd), 0);
}

// Node 0 offers YUYV and MJPG (libv4lconvert picks), node 1 only YUYV.
INSTANTIATE_TEST_SUITE_P(Formats, Libv4l2Camera, ::testing::Values(0, 1));
