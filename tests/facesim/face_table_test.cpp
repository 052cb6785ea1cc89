// SPDX-License-Identifier: GPL-3.0-or-later
// Every usable face, rendered, must look like a face to the models the engine relies on:
// the Haar cascade finds it where it really is, and a landmark model sees the smile.
#include "facesim/facesim.hpp"

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/opencv.h>
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <cmath>

namespace {

int faceCount() { return static_cast<int>(facesim::faceList().size()); }

// The geometric smile measure: angle at the nose tip between the mouth corners, divided by
// the proportion factor that undoes head pitch (nose length over eye span).
double normalisedSmileAngle(const std::vector<cv::Point2f>& p)
{
    const cv::Point2d a = cv::Point2d(p[30] - p[48]), b = cv::Point2d(p[30] - p[54]);
    const double angle = -std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y) * 180.0 / CV_PI;
    const double r = (p[30].y - p[27].y) / (p[45].x - p[36].x);
    return angle / (13.054 * r * r - 7.8506 * r + 1.7604);
}

class FaceTable : public testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(haar().load(HAAR_CASCADE));
        dlib::deserialize(DLIB_PREDICTOR) >> predictor();
    }
    static cv::CascadeClassifier& haar()
    {
        static cv::CascadeClassifier c;
        return c;
    }
    static dlib::shape_predictor& predictor()
    {
        static dlib::shape_predictor p;
        return p;
    }

    // dlib's landmarks for the face its own detector finds; empty when none is found.
    static std::vector<cv::Point2f> dlibLandmarks(const cv::Mat& bgr)
    {
        static dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();
        dlib::cv_image<dlib::bgr_pixel> image(bgr);
        const std::vector<dlib::rectangle> boxes = detector(image);
        if (boxes.empty())
            return {};
        const dlib::full_object_detection shape = predictor()(image, boxes.front());
        std::vector<cv::Point2f> points;
        for (unsigned k = 0; k < shape.num_parts(); ++k)
            points.emplace_back(shape.part(k).x(), shape.part(k).y());
        return points;
    }
};

TEST_P(FaceTable, HaarFindsTheFaceWhereItIsThroughASweep)
{
    const facesim::Simulator sim(GetParam(), facesim::builtInScript("sweep-slow"));
    constexpr int step = 6;  // every 0.2 s: the cascade is slow, and the path is smooth
    int frames = 0, found = 0;
    double worst = 0;
    std::optional<cv::Point2d> offset;  // detected box centre minus true shift, from the first hit
    for (int i = 0; i < sim.frameCount(); i += step) {
        const facesim::Frame f = sim.frame(i);
        ASSERT_TRUE(f.truth.visible) << "frame " << i;
        cv::Mat grey;
        cv::cvtColor(f.image, grey, cv::COLOR_BGR2GRAY);
        std::vector<cv::Rect> faces;
        haar().detectMultiScale(grey, faces, 1.1, 5, cv::CASCADE_DO_CANNY_PRUNING | cv::CASCADE_FIND_BIGGEST_OBJECT,
                                {65, 65}, {0, 0});
        ++frames;
        if (faces.empty())
            continue;
        ++found;
        // OpenCV's cascades ignore FIND_BIGGEST_OBJECT and list their groups in an order that
        // depends on its threads: take the biggest here.
        const cv::Rect face = *std::max_element(
            faces.begin(), faces.end(), [](const cv::Rect& a, const cv::Rect& b) { return a.area() < b.area(); });
        const cv::Point2d centre = (face.tl() + face.br()) * 0.5;
        if (!offset)
            offset = centre - f.truth.pose.shift;
        worst = std::max(worst, cv::norm(centre - f.truth.pose.shift - *offset) / f.truth.faceWidth);
    }
    RecordProperty("found", found);
    RecordProperty("frames", frames);
    std::cout << "face " << GetParam() << ": Haar found " << found << "/" << frames << ", worst drift " << worst * 100
              << " % of face width\n";
    EXPECT_GE(found, 0.95 * frames);
    EXPECT_LT(worst, 0.10);
}

TEST_P(FaceTable, LandmarkModelSeesTheSmileTheTruthDescribes)
{
    constexpr double trigger = 100;  // the default smile threshold, degrees
    facesim::Script ramp = facesim::builtInScript("smile-ramp:1");
    facesim::RenderOptions clean;
    clean.fps = 10;
    clean.noise = false;
    const facesim::Simulator exact(GetParam(), ramp, clean);
    std::vector<double> truth, seen;
    for (int i = 0; i < exact.frameCount(); ++i) {
        const facesim::Frame f = exact.frame(i);
        truth.push_back(normalisedSmileAngle(f.truth.landmarks));
        if (i % 5 == 0) {
            const std::vector<cv::Point2f> fitted = dlibLandmarks(f.image);
            ASSERT_EQ(fitted.size(), 68u) << "smile " << f.truth.pose.smile;
            seen.push_back(normalisedSmileAngle(fitted));
        }
    }
    const auto crossing = std::find_if(truth.begin(), truth.end(), [&](double a) { return a > trigger; });
    std::cout << "face " << GetParam() << ": angle true " << truth.front() << " .. " << truth.back()
              << ", above the threshold from smile " << (crossing - truth.begin()) / 10.0
              << "; seen at 0, 0.5, 1: " << seen[0] << ", " << seen[1] << ", " << seen[2] << "\n";
    for (size_t k = 1; k < truth.size(); ++k)
        EXPECT_GT(truth[k], truth[k - 1]) << "smile " << k / 10.0;
    // The crossing lies well inside 0..1: neutral clearly below, a full smile clearly above.
    EXPECT_LT(truth.front(), trigger - 5);
    EXPECT_GT(truth.back(), trigger + 5);
    // The landmark model, seeing only pixels, agrees: rising, and across the threshold.
    EXPECT_LT(seen[0], seen[1]);
    EXPECT_LT(seen[1], seen[2]);
    EXPECT_LT(seen[0], trigger);
    EXPECT_GT(seen[2], trigger);

    // A full smile as the camera shows it: the model's mouth corners sit on the true ones.
    const facesim::Frame smiling = facesim::Simulator(GetParam(), ramp).frame(30);
    ASSERT_EQ(smiling.truth.pose.smile, 1.0);
    const std::vector<cv::Point2f> fitted = dlibLandmarks(smiling.image);
    ASSERT_EQ(fitted.size(), 68u);
    const double left = cv::norm(fitted[48] - smiling.truth.landmarks[48]);
    const double right = cv::norm(fitted[54] - smiling.truth.landmarks[54]);
    std::cout << "face " << GetParam() << ": smiling corners off by " << left << " and " << right << " px\n";
    EXPECT_LT(left, 3.0);
    EXPECT_LT(right, 3.0);
}

INSTANTIATE_TEST_SUITE_P(UsableFaces, FaceTable, testing::Range(0, faceCount()),
                         [](const auto& testCase) { return "Face" + std::to_string(testCase.param); });

}  // namespace
