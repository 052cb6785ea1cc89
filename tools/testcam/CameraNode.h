// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The test camera's device nodes, /dev/video0 ... /dev/video63, as the environment sets them up:
//   TESTCAM_VIDEO<N>=FILE             node N plays this video
//   TESTCAM_VIDEO<N>_OPTIONS=LIST     comma-separated: formats=YUYV+MJPG (offered, in this order),
//                                     fps=30 (default: the video's), fault=busy|denied|noframes|metadata
//   TESTCAM_CONTROL=FILE              lines "unplug N": node N is gone while the line is there
//   TESTCAM_LOG=FILE                  one line per delivered frame and per request not served
//   TESTCAM_TRACE=1                   and one per request, with its result

#include "FrameSource.h"

#include <cstdint>
#include <string>
#include <vector>

enum class NodeFault {
    None,
    Busy,      // open fails with EBUSY: another program holds the camera
    Denied,    // open fails with EACCES: the user is not in the group "video"
    NoFrames,  // streams, but no frame ever comes
    Metadata,  // a metadata node beside a camera: not capture-capable
};

struct CameraNode {
    int index = -1;
    std::string video;
    VideoInfo info;                 // of the video, read when the node is set up
    std::vector<uint32_t> formats;  // V4L2 pixel formats offered
    double fps = 0;
    NodeFault fault = NodeFault::None;
};

constexpr int maxCameraNodes = 64;

// N for "/dev/videoN", else -1.
int videoNodeIndex(const char* path);
// Node N as configured, or null; the first call for a node reads its video's size.
const CameraNode* configuredNode(int index);
// Whether the environment sets up any node.
bool anyNodeConfigured();
// Configured and not unplugged now.
bool nodePresent(int index);

// Appends a line to TESTCAM_LOG, if set.
void logLine(const std::string& line);
