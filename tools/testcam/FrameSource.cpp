// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrameSource.h"

#include <opencv2/imgcodecs.hpp>

#include <linux/videodev2.h>

#include <algorithm>
#include <cstring>
#include <vector>

// Supplies camera pictures from a video file or a live frame file and packs them for V4L2 buffers.
// probeVideo gives the size, length and rate that a node is set up with; FrameSource then delivers
// the picture for a camera frame number, and packFrame turns it into YUYV or JPEG bytes. Both
// probeVideo and the FrameSource constructor use liveFramePath to choose the kind of source.
VideoInfo probeVideo(const std::string& path)
{
    if (const std::string live = liveFramePath(path); !live.empty()) {
        try {
            const cv::Size size = LiveFrameFile::open(live).size();
            return {size.width, size.height, 1, 0};
        } catch (const std::exception&) {
            return {};
        }
    }
    cv::VideoCapture video(path, cv::CAP_FFMPEG);
    VideoInfo info;
    if (!video.isOpened())
        return info;
    info.width = static_cast<int>(video.get(cv::CAP_PROP_FRAME_WIDTH));
    info.height = static_cast<int>(video.get(cv::CAP_PROP_FRAME_HEIGHT));
    info.frameCount = static_cast<int>(video.get(cv::CAP_PROP_FRAME_COUNT));
    info.fps = video.get(cv::CAP_PROP_FPS);
    if (info.width <= 0 || info.height <= 0 || info.frameCount <= 0)
        return {};
    return info;
}

FrameSource::FrameSource(std::string path, int frameCount) : path(std::move(path)), frameCount(frameCount)
{
    // The parameter has been moved from by now and hides the member, hence this->path.
    if (const std::string file = liveFramePath(this->path); !file.empty()) {
        try {
            live.emplace(LiveFrameFile::open(file));
        } catch (const std::exception&) {
            // As an unreadable video: no picture.
        }
    }
}

const cv::Mat& FrameSource::frame(long k)
{
    if (live) {
        live->read(current);
        return current;
    }
    const long wanted = k % frameCount;
    // Going back means reopening: with 100 frames, k = 99 plays frame 99, then k = 100 wants frame
    // 0, so decoding restarts from -1.
    if (wanted < decoded || !video.isOpened()) {
        video.open(path, cv::CAP_FFMPEG);
        decoded = -1;
    }
    // Frames the camera dropped are still decoded past: a video reads forward only.
    while (decoded < wanted && video.grab())
        ++decoded;
    // If grabbing stopped short of the wanted frame, the picture retrieved last is returned again.
    if (decoded == wanted)
        video.retrieve(current);
    return current;
}

namespace {

uint8_t clampByte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// BT.601 limited range in fixed point (<< 8), as OpenCV and libv4lconvert decode it.
void packYuyv(const cv::Mat& bgr, uint8_t* out)
{
    for (int y = 0; y < bgr.rows; ++y) {
        const uint8_t* p = bgr.ptr<uint8_t>(y);
        // Two pixels (6 bytes of BGR) become 4 bytes, Y0 U Y1 V; the last column of an odd width
        // has no partner and is left out.
        for (int x = 0; x + 1 < bgr.cols; x += 2, p += 6, out += 4) {
            int u = 0, v = 0;
            for (int i = 0; i < 2; ++i) {
                const int b = p[3 * i], g = p[3 * i + 1], r = p[3 * i + 2];
                // White gives (220 * 255 + 128) >> 8 = 219, plus 16 is 235; black gives 16.
                out[2 * i] = clampByte(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
                u += -38 * r - 74 * g + 112 * b;
                v += 112 * r - 94 * g - 18 * b;
            }
            // The pair shares one U and one V, so the sums are halved to their average first.
            out[1] = clampByte(((u / 2 + 128) >> 8) + 128);
            out[3] = clampByte(((v / 2 + 128) >> 8) + 128);
        }
    }
}

}  // namespace

size_t packFrame(const cv::Mat& bgr, uint32_t pixelFormat, uint8_t* out, size_t capacity)
{
    if (pixelFormat == V4L2_PIX_FMT_YUYV) {
        const size_t size = static_cast<size_t>(bgr.cols) * bgr.rows * 2;
        if (size > capacity)
            return 0;
        packYuyv(bgr, out);
        return size;
    }
    std::vector<uint8_t> jpeg;
    // The JPEG's size is known only after encoding, so it goes to a vector before being checked
    // against the buffer.
    if (!cv::imencode(".jpg", bgr, jpeg, {cv::IMWRITE_JPEG_QUALITY, 85}) || jpeg.size() > capacity)
        return 0;
    std::memcpy(out, jpeg.data(), jpeg.size());
    return jpeg.size();
}
