// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/PacedCamera.h"

#include <opencv2/imgproc.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <stdexcept>
#include <string>

namespace {

// write may accept only part of the data, so the loop advances by what was taken. A result of 0 or
// below gives false, which ends the stream in run().
bool writeAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

PacedCamera::PacedCamera(const std::filesystem::path& pipe, std::function<cv::Mat(int)> frame, int frameCount,
                         double fps)
    : pipePath(pipe), frame(std::move(frame)), frameCount(frameCount), fps(fps)
{
    std::signal(SIGPIPE, SIG_IGN);  // the program closing its camera ends the stream, not us
    if (mkfifo(pipePath.c_str(), 0666) != 0)
        throw std::runtime_error("mkfifo failed: " + pipePath.string());
    // mkfifo's mode is reduced by the umask, for example to 0644 with 022; chmod sets the full
    // mode regardless.
    chmod(pipePath.c_str(), 0666);
    // Started last, because run() uses the pipe and the members set above.
    writer = std::thread([this] { run(); });
}

// The flag is seen between frames and while waiting for a reader. A write in progress must end
// first, which takes a reader that reads on or closes the pipe.
PacedCamera::~PacedCamera()
{
    stopping = true;
    writer.join();
}

std::vector<PacedCamera::Taken> PacedCamera::takenAt() const
{
    std::lock_guard guard(lock);
    return taken;
}

void PacedCamera::run()
{
    // Wait for the program to open its camera; a non-blocking open fails until it does.
    int fd = -1;
    while (!stopping && (fd = open(pipePath.c_str(), O_WRONLY | O_NONBLOCK)) < 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (fd < 0)
        return;
    // Back to blocking writes: writeAll would take a full pipe for a failure, and the recorded
    // times rely on a write waiting for the reader.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    const cv::Mat first = frame(0);
    // The rate is written as a fraction over 1000, so 30.0 becomes F30000:1000.
    const std::string header = "YUV4MPEG2 W" + std::to_string(first.cols) + " H" + std::to_string(first.rows) + " F"
                               + std::to_string(static_cast<int>(fps * 1000)) + ":1000 Ip A1:1 C420jpeg\n";
    bool open = writeAll(fd, header.data(), header.size());
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    const auto start = Clock::now();
    cv::Mat yuv;
    for (int i = 0; open && !stopping && i < frameCount;) {
        cv::cvtColor(i == 0 ? first : frame(i), yuv, cv::COLOR_BGR2YUV_I420);
        // Due times are counted from the start and not from the previous frame, so small delays do
        // not add up.
        std::this_thread::sleep_until(start + i * period);
        open = writeAll(fd, "FRAME\n", 6) && writeAll(fd, yuv.data, yuv.total() * yuv.elemSize());
        const auto now = Clock::now();
        if (open) {
            std::lock_guard guard(lock);
            taken.push_back({i, now});
        }
        // Moves on to the frame due now, but by at least one. At 30 frames per second, if frame 3
        // is finished after 250 ms, 250 / 33.3 gives 7 and frames 4 to 6 are dropped; after 105 ms
        // it gives 3, so frame 4 follows.
        i = std::max(i + 1, static_cast<int>((now - start) / period));
    }
    close(fd);
}
