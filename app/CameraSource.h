#pragma once
// Where the frames come from: the camera sweep, or a source named with --camera
// (a camera index, a video file, or an image sequence such as "frames/%04d.png").

#include <opencv2/videoio.hpp>

#include <optional>
#include <string>

// The value of "--camera SOURCE" or "--camera=SOURCE"; nothing when absent.
std::optional<std::string> cameraArgument(int argc, char** argv);

// Opens the named source; false when it could not be opened (the capture is released).
bool openCameraSource(cv::VideoCapture& camera, const std::string& source);

// Tries camera indices 0..2401 with any back-end, stopping at the first that opens.
bool sweepCameras(cv::VideoCapture& camera);
