// SPDX-License-Identifier: GPL-3.0-or-later
#include "facesim/facesim.hpp"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <cmath>

namespace {

facesim::Script poses(std::initializer_list<facesim::Pose> list)
{
    facesim::Script s;
    double t = 0;
    for (const facesim::Pose& p : list)
        s.keyframes.push_back({t++, p});
    return s;
}

facesim::RenderOptions exact()
{
    facesim::RenderOptions o;
    o.fps = 1;
    o.noise = false;
    return o;
}

cv::Point2f centroid(const std::vector<cv::Point2f>& points)
{
    const cv::Scalar m = cv::mean(points);
    return {static_cast<float>(m[0]), static_cast<float>(m[1])};
}

double eyeLineDegrees(const std::vector<cv::Point2f>& p)
{
    return std::atan2(p[45].y - p[36].y, p[45].x - p[36].x) * 180 / CV_PI;
}

double meanAbsDiff(const cv::Mat& a, const cv::Mat& b)
{
    return cv::norm(a, b, cv::NORM_L1) / a.total() / a.channels();
}

TEST(Simulator, TruthAndPicturePutTheFaceWhereTheScriptSays)
{
    facesim::Pose moved;
    moved.shift = {40, -30};
    facesim::Pose turned = moved;
    turned.scale = 1.2;
    turned.rollDeg = 15;
    const facesim::Simulator sim(0, poses({{}, moved, turned}), exact());
    const facesim::Frame still = sim.frame(0), shifted = sim.frame(1), rolled = sim.frame(2);

    EXPECT_NEAR(cv::norm(centroid(still.truth.landmarks) - cv::Point2f(320, 240)), 0, 1e-3);
    EXPECT_NEAR(cv::norm(centroid(rolled.truth.landmarks) - cv::Point2f(360, 210)), 0, 1e-3);
    EXPECT_NEAR(still.truth.faceWidth, 170, 1e-3);
    EXPECT_NEAR(rolled.truth.faceWidth, 170 * 1.2, 1e-3);
    EXPECT_NEAR(eyeLineDegrees(rolled.truth.landmarks) - eyeLineDegrees(still.truth.landmarks), 15, 1e-3);
    EXPECT_TRUE(still.truth.visible && rolled.truth.visible);

    // The picture moved with the truth: the face's pixels are the still face's pixels, 40 right and 30 up.
    const cv::Rect inner =
        cv::boundingRect(std::vector<cv::Point2f>(still.truth.landmarks.begin() + 17, still.truth.landmarks.end()));
    EXPECT_LT(meanAbsDiff(still.image(inner), shifted.image(inner + cv::Point(40, -30))), 0.5);
    EXPECT_GT(meanAbsDiff(still.image(inner), shifted.image(inner)), 10);
}

TEST(Simulator, StillFramesCarryFreshNoiseYetRepeatExactly)
{
    facesim::RenderOptions noisy;
    const facesim::Simulator sim(1, facesim::builtInScript("still:1"), noisy);
    const cv::Mat a = sim.frame(3).image, b = sim.frame(4).image;
    EXPECT_EQ(cv::norm(a, sim.frame(3).image, cv::NORM_INF), 0);
    const double change = meanAbsDiff(a, b);
    EXPECT_GT(change, 1.5);
    EXPECT_LT(change, 6);

    const facesim::Simulator clean(1, facesim::builtInScript("still:1"), exact());
    EXPECT_EQ(cv::norm(clean.frame(0).image, clean.frame(1).image, cv::NORM_INF), 0);
}

TEST(Simulator, SmileChangesTheMouthOnly)
{
    facesim::Pose smiling;
    smiling.smile = 1;
    const facesim::Simulator sim(2, poses({{}, smiling}), exact());
    const facesim::Frame neutral = sim.frame(0), smile = sim.frame(1);
    const auto& p = neutral.truth.landmarks;
    const cv::Rect eyes = cv::boundingRect(std::vector<cv::Point2f>(p.begin() + 17, p.begin() + 27))
                          | cv::boundingRect(std::vector<cv::Point2f>(p.begin() + 36, p.begin() + 48));
    const cv::Rect mouth = cv::boundingRect(std::vector<cv::Point2f>(p.begin() + 48, p.end()));
    EXPECT_EQ(cv::norm(neutral.image(eyes), smile.image(eyes), cv::NORM_INF), 0);
    EXPECT_GT(meanAbsDiff(neutral.image(mouth), smile.image(mouth)), 5);
    for (int k = 0; k < 48; ++k)
        EXPECT_EQ(smile.truth.landmarks[k], p[k]) << k;
    // Corners go up (smaller y) and outward.
    EXPECT_LT(smile.truth.landmarks[48].y, p[48].y - 3);
    EXPECT_LT(smile.truth.landmarks[48].x, p[48].x - 2);
    EXPECT_GT(smile.truth.landmarks[54].x, p[54].x + 2);
}

TEST(Simulator, HiddenOrOutsideFacesAreNotVisible)
{
    facesim::Pose hidden;
    hidden.visible = false;
    facesim::Pose half;
    half.shift = {320, 0};
    facesim::Pose gone;
    gone.shift = {5000, 0};
    const facesim::Simulator sim(3, poses({hidden, half, gone}), exact());
    const facesim::Frame h = sim.frame(0), p = sim.frame(1), g = sim.frame(2);
    EXPECT_FALSE(h.truth.visible);
    EXPECT_FALSE(p.truth.visible);
    EXPECT_TRUE(p.truth.pose.visible);
    EXPECT_FALSE(g.truth.visible);
    EXPECT_EQ(cv::norm(h.image, g.image, cv::NORM_INF), 0) << "a hidden face leaves only the backdrop";
    EXPECT_GT(meanAbsDiff(h.image, p.image), 1) << "half a face still shows";
}

TEST(Simulator, TwoFacesShowTwoFaces)
{
    const facesim::Simulator sim(0, facesim::builtInScript("two-faces"));
    cv::Mat grey;
    cv::cvtColor(sim.frame(0).image, grey, cv::COLOR_BGR2GRAY);
    cv::CascadeClassifier haar(HAAR_CASCADE);
    std::vector<cv::Rect> faces;
    haar.detectMultiScale(grey, faces, 1.1, 5, cv::CASCADE_DO_CANNY_PRUNING, {65, 65});
    EXPECT_EQ(faces.size(), 2u);
}

TEST(Simulator, RejectsBadArguments)
{
    EXPECT_THROW(facesim::Simulator(-1, facesim::builtInScript("still")), std::out_of_range);
    EXPECT_THROW(facesim::Simulator(static_cast<int>(facesim::faceList().size()), facesim::builtInScript("still")),
                 std::out_of_range);
    EXPECT_THROW(facesim::Simulator(0, facesim::Script{}), std::invalid_argument);
    EXPECT_EQ(facesim::Simulator(0, facesim::builtInScript("still:2"), {320, 240}, 15).frameCount(), 31);
}

}  // namespace
