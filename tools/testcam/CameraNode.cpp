// SPDX-License-Identifier: GPL-3.0-or-later
#include "CameraNode.h"

#include <linux/videodev2.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

// Turns TESTCAM variables into camera nodes and tells whether a node is there at the moment. A
// path becomes a number in videoNodeIndex, and configuredNode builds that node on first use and
// then hands out the same pointer. The settings are thus fixed at the first lookup, while the
// control file is read again whenever nodePresent asks about a configured node, so a node can
// vanish and come back while the program runs.
std::vector<uint32_t> parseFormats(const std::string& list)
{
    std::vector<uint32_t> formats;
    std::istringstream in(list);
    for (std::string name; std::getline(in, name, '+');) {
        if (name == "YUYV")
            formats.push_back(V4L2_PIX_FMT_YUYV);
        else if (name == "MJPG")
            formats.push_back(V4L2_PIX_FMT_MJPEG);
    }
    return formats;
}

CameraNode setUp(int index)
{
    CameraNode node;
    const std::string name = "TESTCAM_VIDEO" + std::to_string(index);
    const char* video = std::getenv(name.c_str());
    // Each early return leaves index at -1, which configuredNode takes as not set up.
    if (video == nullptr || *video == '\0')
        return node;
    node.video = video;
    node.info = probeVideo(node.video);
    if (node.info.width <= 0)
        return node;
    node.formats = {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_MJPEG};
    // A live frame file reports a rate of 0 and so gets 30 here, unless the fps option below
    // replaces it.
    node.fps = node.info.fps > 0 ? node.info.fps : 30;
    const char* options = std::getenv((name + "_OPTIONS").c_str());
    std::istringstream in(options ? options : "");
    for (std::string option; std::getline(in, option, ',');) {
        const auto eq = option.find('=');
        // An option without '=' becomes a key with an empty value, as substr then takes the whole
        // text.
        const std::string key = option.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : option.substr(eq + 1);
        if (key == "formats")
            node.formats = parseFormats(value);
        else if (key == "fps")
            node.fps = std::atof(value.c_str());
        else if (key == "fault")
            node.fault = value == "busy"       ? NodeFault::Busy
                         : value == "denied"   ? NodeFault::Denied
                         : value == "noframes" ? NodeFault::NoFrames
                         : value == "metadata" ? NodeFault::Metadata
                                               : NodeFault::None;
    }
    if (node.formats.empty() || node.fps <= 0)
        return node;
    // Set last, so a node carries its number only when its video, formats and rate are all usable.
    node.index = index;
    return node;
}

bool unplugged(int index)
{
    const char* control = std::getenv("TESTCAM_CONTROL");
    if (control == nullptr)
        return false;
    std::ifstream in(control);
    for (std::string word; in >> word;) {
        int node = -1;
        if (word == "unplug" && in >> node && node == index)
            return true;
    }
    return false;
}

}  // namespace

int videoNodeIndex(const char* path)
{
    constexpr std::string_view prefix = "/dev/video";
    if (path == nullptr)
        return -1;
    const std::string_view p(path);
    if (!p.starts_with(prefix) || p.size() == prefix.size() || p.size() > prefix.size() + 2)
        return -1;
    int index = 0;
    for (char c : p.substr(prefix.size())) {
        if (c < '0' || c > '9')
            return -1;
        index = index * 10 + (c - '0');
    }
    // Two digits can still exceed the range: "/dev/video63" gives 63, "/dev/video64" gives -1.
    return index < maxCameraNodes ? index : -1;
}

const CameraNode* configuredNode(int index)
{
    if (index < 0 || index >= maxCameraNodes)
        return nullptr;
    static std::array<CameraNode, maxCameraNodes> nodes;
    static std::array<std::once_flag, maxCameraNodes> once;
    // Threads asking for the same node wait for one setup, and a node found unusable is remembered
    // as such too.
    std::call_once(once[index], [index] { nodes[index] = setUp(index); });
    return nodes[index].index == index ? &nodes[index] : nullptr;
}

bool anyNodeConfigured()
{
    for (int index = 0; index < maxCameraNodes; ++index)
        if (configuredNode(index) != nullptr)
            return true;
    return false;
}

bool nodePresent(int index) { return configuredNode(index) != nullptr && !unplugged(index); }

void logLine(const std::string& line)
{
    static const char* path = std::getenv("TESTCAM_LOG");
    if (path == nullptr)
        return;
    static std::mutex lock;
    std::lock_guard guard(lock);
    std::ofstream(path, std::ios::app) << line << '\n';
}
