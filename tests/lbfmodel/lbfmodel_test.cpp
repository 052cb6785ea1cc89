// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped landmark model loads and fits faces it was not trained on. The
// reference is dlib's hand-made labels of its held-out example photos, not the
// predictor the model learned from.
#include "face_box.hpp"
#include "mean_shape.hpp"
#include "placement.hpp"
#include "shape_error.hpp"

#include <opencv2/face.hpp>
#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using lbfmodel::Shape;

const std::string examples = LBFMODEL_DLIB_EXAMPLES;

// The 68-point faces labelled by hand for one photo in dlib's imglab file.
std::vector<Shape> handLabels(const std::string& labelFile, const std::string& photo)
{
    std::ifstream in(labelFile);
    const std::regex image("<image file='([^']+)'");
    const std::regex part("<part name='(\\d+)' x='(-?\\d+)' y='(-?\\d+)'");
    std::vector<Shape> faces;
    bool inPhoto = false;
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
        if (std::regex_search(line, match, image))
            inPhoto = match[1] == photo;
        else if (inPhoto && line.find("<box ") != std::string::npos)
            faces.emplace_back(68);
        else if (inPhoto && std::regex_search(line, match, part))
            faces.back().at(std::stoi(match[1])) = cv::Point2f(std::stof(match[2]), std::stof(match[3]));
    }
    return faces;
}

cv::Ptr<cv::face::FacemarkLBF> shippedModel()
{
    cv::face::FacemarkLBF::Params params;
    params.verbose = false;
    auto facemark = cv::face::FacemarkLBF::create(params);
    facemark->loadModel(LBFMODEL_SHIPPED_MODEL);
    return facemark;
}

class HeldOutPhoto : public testing::TestWithParam<const char*> {};

TEST_P(HeldOutPhoto, FitsEveryHandLabelledFaceFarBetterThanTheMeanShape)
{
    if (!std::filesystem::exists(examples + "/faces"))
        GTEST_SKIP() << "dlib's example photos (Debian package libdlib19.1) are not installed";

    const auto facemark = shippedModel();
    const cv::Mat meanShape = lbfmodel::readMeanShape(LBFMODEL_SHIPPED_MODEL);
    lbfmodel::FaceBoxDetector detector(LBFMODEL_FACE_CASCADE);
    const cv::Mat photo = cv::imread(examples + "/faces/" + GetParam(), cv::IMREAD_GRAYSCALE);
    const auto labelled = handLabels(examples + "/faces/testing_with_face_landmarks.xml", GetParam());
    ASSERT_FALSE(photo.empty());
    ASSERT_FALSE(labelled.empty());

    for (size_t i = 0; i < labelled.size(); ++i) {
        SCOPED_TRACE("face " + std::to_string(i));
        // A webcam-sized face in a 640x480 frame, boxed as the tracking engine boxes it.
        const lbfmodel::FaceImage face = lbfmodel::placeFace(photo, labelled[i], {});
        const auto box = lbfmodel::boxOfShape(detector.detect(face.grey), face.shape);
        ASSERT_TRUE(box) << "the cascade missed the face";

        std::vector<Shape> fitted;
        ASSERT_TRUE(facemark->fit(face.grey, std::vector<cv::Rect>{*box}, fitted));
        ASSERT_EQ(fitted.size(), 1u);
        ASSERT_EQ(fitted.front().size(), 68u);

        const auto errors = lbfmodel::normalisedErrors(fitted.front(), face.shape);
        const double baseline =
            lbfmodel::mean(lbfmodel::normalisedErrors(lbfmodel::meanShapeInBox(meanShape, *box), face.shape));
        EXPECT_LT(lbfmodel::mean(errors), 0.06);
        EXPECT_LT(lbfmodel::mean(errors), 0.5 * baseline);
        // The smile test's points each stay on their feature; a mirrored or
        // misplaced point would be off by a good part of the eye distance.
        for (int point : {27, 30, 36, 45, 48, 54})
            EXPECT_LT(errors[point], 0.12) << "point " << point;
    }
}

INSTANTIATE_TEST_SUITE_P(DlibExamples, HeldOutPhoto, testing::Values("2009_004587.jpg", "2008_002506.jpg"),
                         [](const auto& testCase) { return "Photo" + std::string(testCase.param).substr(0, 11); });

}  // namespace
