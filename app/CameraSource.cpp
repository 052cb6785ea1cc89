#include "CameraSource.h"

#include <algorithm>
#include <cctype>
#include <string_view>

std::optional<std::string> cameraArgument(int argc, char** argv)
{
    constexpr std::string_view flag = "--camera";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == flag && i + 1 < argc)
            return std::string(argv[i + 1]);
        if (arg.starts_with(flag) && arg.size() > flag.size() && arg[flag.size()] == '=')
            return std::string(arg.substr(flag.size() + 1));
    }
    return std::nullopt;
}

bool openCameraSource(cv::VideoCapture& camera, const std::string& source)
{
    const bool isIndex = !source.empty()
        && std::all_of(source.begin(), source.end(), [](unsigned char c) { return std::isdigit(c); });
    if (isIndex && source.size() < 6)
        camera.open(std::stoi(source), cv::CAP_ANY);
    else
        camera.open(source, cv::CAP_ANY);
    if (camera.isOpened())
        return true;
    camera.release();
    return false;
}

bool sweepCameras(cv::VideoCapture& camera)
{
    // An index of 100 or more names a back-end plus a camera number, so the sweep
    // also tries the back-ends one by one.
    for (int index = 0; index <= 2401; ++index) {
        camera.open(index, 0);
        if (camera.isOpened())
            return true;
        camera.release();
    }
    return false;
}
