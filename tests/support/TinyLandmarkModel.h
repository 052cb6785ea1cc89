// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small but complete 68-point LBF model: one stage, one tree per landmark, trees of
// depth 2. It fits (to its mean shape) in a blink, so tests can load and use it often.

#include <opencv2/core.hpp>

#include <cmath>
#include <string>
#include <vector>

inline std::string tinyLandmarkModel()
{
    const int stages = 1, trees = 1, depth = 2, landmarks = 68;
    cv::FileStorage model(".yaml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY | cv::FileStorage::FORMAT_YAML);
    model << "stages_n" << stages << "tree_n" << trees << "tree_depth" << depth << "n_landmarks" << landmarks;
    // The landmarks on an ellipse: any shape with some spread serves.
    cv::Mat meanShape(landmarks, 2, CV_64F);
    for (int i = 0; i < landmarks; ++i) {
        meanShape.at<double>(i, 0) = 0.6 * std::cos(i * 0.0924);
        meanShape.at<double>(i, 1) = 0.8 * std::sin(i * 0.0924);
    }
    model << "regressor_meanshape" << meanShape;
    const int nodes = 1 << depth;
    for (int stage = 0; stage < stages; ++stage) {
        for (int landmark = 0; landmark < landmarks; ++landmark) {
            for (int tree = 0; tree < trees; ++tree) {
                const std::string suffix = cv::format("%d_%d_%d", stage, landmark, tree);
                model << "tree_" + suffix << cv::Mat(nodes, 4, CV_64F, cv::Scalar(0.1));
                model << "thresholds_" + suffix << std::vector<int>(nodes, 0);
            }
        }
        const int features = landmarks * trees * (1 << (depth - 1));
        model << cv::format("weights_%d", stage) << cv::Mat(2 * landmarks, features, CV_64F, cv::Scalar(0.0));
    }
    return model.releaseAndGetString();
}
