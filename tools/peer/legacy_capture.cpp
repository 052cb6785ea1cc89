// SPDX-License-Identifier: GPL-3.0-or-later
// OpenCV's old C capture calls (cvCreateCameraCapture, cvQueryFrame, ...), which OpenCV 4
// keeps only as stubs that fail, answered by its C++ VideoCapture on the V4L2 back-end.
// Loaded with LD_PRELOAD into a program built for OpenCV 3, it lets that program open a
// webcam again, through the same capture code Tevrona uses.
#include <opencv2/core/types_c.h>
#include <opencv2/videoio.hpp>

#include <dlfcn.h>

#include <mutex>
#include <set>

namespace {
struct LegacyCapture {
    cv::VideoCapture capture;
    cv::Mat frame;
    IplImage image;
};

// OpenCV calls these itself on captures of its own: those go on to it.
std::mutex lock;
std::set<LegacyCapture*> ours;

bool isOurs(LegacyCapture* legacy)
{
    std::lock_guard guard(lock);
    return ours.count(legacy) != 0;
}
template <class Function> Function opencvs(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" {

LegacyCapture* cvCreateCameraCapture(int index)
{
    auto* legacy = new LegacyCapture;
    if (!legacy->capture.open(index < 0 ? 0 : index, cv::CAP_V4L2)) {
        delete legacy;
        return nullptr;
    }
    std::lock_guard guard(lock);
    ours.insert(legacy);
    return legacy;
}

IplImage* cvQueryFrame(LegacyCapture* legacy)
{
    if (legacy != nullptr && !isOurs(legacy))
        return opencvs<IplImage* (*)(LegacyCapture*)>("cvQueryFrame")(legacy);
    if (legacy == nullptr || !legacy->capture.read(legacy->frame))
        return nullptr;
    legacy->image = cvIplImage(legacy->frame);
    return &legacy->image;
}

void cvReleaseCapture(LegacyCapture** legacy)
{
    if (legacy == nullptr || *legacy == nullptr)
        return;
    if (!isOurs(*legacy)) {
        opencvs<void (*)(LegacyCapture**)>("cvReleaseCapture")(legacy);
        return;
    }
    {
        std::lock_guard guard(lock);
        ours.erase(*legacy);
    }
    delete *legacy;
    *legacy = nullptr;
}

int cvSetCaptureProperty(LegacyCapture* legacy, int property, double value)
{
    if (legacy != nullptr && !isOurs(legacy))
        return opencvs<int (*)(LegacyCapture*, int, double)>("cvSetCaptureProperty")(legacy, property, value);
    return legacy != nullptr && legacy->capture.set(property, value) ? 1 : 0;
}

double cvGetCaptureProperty(LegacyCapture* legacy, int property)
{
    if (legacy != nullptr && !isOurs(legacy))
        return opencvs<double (*)(LegacyCapture*, int)>("cvGetCaptureProperty")(legacy, property);
    return legacy != nullptr ? legacy->capture.get(property) : 0;
}

}  // extern "C"
