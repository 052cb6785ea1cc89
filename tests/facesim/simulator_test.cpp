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

// How unlike a small patch of `a` around `pa` is to the patch of `b` around `pb`.
double patchDifference(const cv::Mat& a, cv::Point2f pa, const cv::Mat& b, cv::Point2f pb)
{
    constexpr int half = 4;
    const cv::Size side(2 * half + 1, 2 * half + 1);
    const cv::Rect ra(cvRound(pa.x) - half, cvRound(pa.y) - half, side.width, side.height);
    const cv::Rect rb(cvRound(pb.x) - half, cvRound(pb.y) - half, side.width, side.height);
    return meanAbsDiff(a(ra), b(rb));
}

TEST(Simulator, NoTurnInDepthGivesTheFlatFaceBack)
{
    facesim::Pose barely;
    barely.yawDeg = 1e-9;  // takes the turning path, by an amount nothing can show
    const facesim::Simulator sim(0, poses({{}, barely}), exact());
    const facesim::Frame flat = sim.frame(0), turned = sim.frame(1);
    for (int k = 0; k < 68; ++k)
        EXPECT_LT(cv::norm(turned.truth.landmarks[k] - flat.truth.landmarks[k]), 1e-3) << k;
    EXPECT_LT(meanAbsDiff(flat.image, turned.image), 0.05);
}

// A head turned in depth: the nose tip, which stands farthest out, swings the most; the jaw's
// ends, at the axis' depth, come closer by the cosine; and the picture goes with the truth.
TEST(Simulator, TurnsInDepthMoveLandmarksAsARotatedHeadDoes)
{
    struct Case {
        double yaw, pitch;
        cv::Point2f noseMove;  // expected, pixels: depth of the nose tip (11/14 of the jaw) times the sine
        double jawWidthRatio;
    };
    const float swing = static_cast<float>(170 * 11.0 / 14.0 * std::sin(20 * CV_PI / 180));
    for (const Case& c : {Case{20, 0, {swing, 0}, std::cos(20 * CV_PI / 180)},
                          Case{-20, 0, {-swing, 0}, std::cos(20 * CV_PI / 180)}, Case{0, 20, {0, swing}, 1.0}}) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " pitch " << c.pitch);
        facesim::Pose turned;
        turned.yawDeg = c.yaw;
        turned.pitchDeg = c.pitch;
        const facesim::Simulator sim(0, poses({{}, turned}), exact());
        const facesim::Frame flat = sim.frame(0), moved = sim.frame(1);
        const auto& p = flat.truth.landmarks;
        const auto& q = moved.truth.landmarks;
        const cv::Point2f nose = q[30] - p[30];
        // Perspective makes the nearer nose move a little more than the plain sine.
        EXPECT_NEAR(nose.x, c.noseMove.x, 0.25 * swing);
        EXPECT_NEAR(nose.y, c.noseMove.y, 0.25 * swing);
        EXPECT_GT(std::abs(cv::norm(nose)), 3 * cv::norm(q[0] - p[0] + q[16] - p[16]) / 2);
        EXPECT_NEAR(cv::norm(q[16] - q[0]) / cv::norm(p[16] - p[0]), c.jawWidthRatio, 0.02);
        // Within what perspective does to the photo's own slight tilt.
        EXPECT_NEAR(eyeLineDegrees(q), eyeLineDegrees(p), 2.5) << "a turn in depth does not roll";
        // The photo's detail at a landmark is found where the truth says it went, not where it was
        // (not at the nose tip: turned, its outline shows the cheek behind it).
        for (int k : {33, 39, 42, 51, 57})
            EXPECT_LT(2 * patchDifference(flat.image, p[k], moved.image, q[k]),
                      patchDifference(flat.image, p[k], moved.image, p[k]))
                << "landmark " << k;
    }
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
