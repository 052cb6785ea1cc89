// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loading the three model files. A damaged file counts as a missing one: these report
// failure by their result and never throw.

#include <opencv2/face.hpp>
#include <opencv2/objdetect.hpp>

#include <string>

// False when the cascade is missing, unreadable, not a cascade of OpenCV's current format,
// or holds a tree, feature or rectangle index outside its own data.
bool loadCascade(cv::CascadeClassifier& cascade, const std::string& path);

// The 68-point LBF model, or an empty pointer when the file is missing, unreadable, or its
// header disagrees with the data it holds (the fit would index past the data).
cv::Ptr<cv::face::FacemarkLBF> loadLandmarkModel(const std::string& path);
