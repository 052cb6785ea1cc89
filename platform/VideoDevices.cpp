// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/VideoDevices.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// N of "videoN", or -1.
int nodeNumber(const std::string& name)
{
    constexpr std::string_view prefix = "video";
    if (!name.starts_with(prefix) || name.size() == prefix.size())
        return -1;
    int number = -1;
    const char* end = name.data() + name.size();
    const auto [last, error] = std::from_chars(name.data() + prefix.size(), end, number);
    // The whole rest of the name must be a number that fits an int: "video12" gives 12, while
    // "video1a" stops before the end and gives -1.
    return error == std::errc() && last == end ? number : -1;
}

}  // namespace

std::vector<VideoDevice> videoCaptureDevices()
{
    std::vector<VideoDevice> devices;
    std::error_code error;
    // With the error code, a /dev that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
        const int index = nodeNumber(entry.path().filename().string());
        if (index < 0)
            continue;
        const int fd = ::open(entry.path().c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // Without a descriptor the node cannot be queried, so errno alone decides; nodes
            // failing for other reasons are left out.
            if (errno == EBUSY)
                devices.push_back({index, VideoDevice::Access::Busy});
            else if (errno == EACCES || errno == EPERM)
                devices.push_back({index, VideoDevice::Access::Denied});
            continue;
        }
        v4l2_capability cap{};
        const bool queried = ::ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0;
        ::close(fd);
        // capabilities covers the whole device, device_caps just this node, and the flag tells
        // whether the latter is filled in. A webcam's metadata node may thus show capture in the
        // first but not in the second.
        const std::uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
        if (queried && (caps & V4L2_CAP_VIDEO_CAPTURE))
            devices.push_back({index, VideoDevice::Access::Free});
    }
    // Directory order is unspecified; sorting by number puts video2 before video10.
    std::sort(devices.begin(), devices.end(),
              [](const VideoDevice& a, const VideoDevice& b) { return a.index < b.index; });
    return devices;
}
