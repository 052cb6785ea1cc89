// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The webcams present now, found by looking at the video device nodes that exist instead of
// trying camera numbers blindly.

#include <vector>

struct VideoDevice {
    enum class Access {
        Free,
        Busy,    // another program holds it: it would not open
        Denied,  // the user may not open it (not in the group "video")
    };
    int index = 0;  // N of /dev/videoN, the camera number OpenCV opens
    Access access = Access::Free;
};

// The /dev/videoN nodes that capture video, in rising N. Metadata and output nodes (a webcam
// often has a metadata node beside its capture node) are left out.
std::vector<VideoDevice> videoCaptureDevices();
