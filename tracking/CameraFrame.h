// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Frames as the engine works on them: 8 bits per channel, blue-green-red. Sources give other
// kinds too: grey or with alpha, 16-bit or floating point (an image sequence of PNG, TIFF or
// HDR files, some cameras).

#include <opencv2/core.hpp>

// Turns the frame into 8-bit BGR in place; false when no picture can be made of it (a channel
// count or depth no source gives for a picture).
bool toEngineFrame(cv::Mat& frame);
