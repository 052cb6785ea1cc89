// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the desktop platform shows the camera preview: the main window implements it and
// hands itself to DesktopPlatform, which forwards the engine's preview calls to it.

namespace cv {
class Mat;
}

class PreviewSink {
public:
    virtual ~PreviewSink() = default;

    virtual void showPreviewFrame(const cv::Mat& bgr) = 0;
    virtual void resizePreview(int width, int height) = 0;
    virtual void destroyPreview() = 0;
};
