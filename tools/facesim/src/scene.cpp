// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene.hpp"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <numbers>

namespace facesim::detail {

namespace {

// Paints a still backdrop and gives a finished frame the look of a camera. The seeded backdrop and
// the grain fields are drawn up front. After that, apply() changes a frame in place: gain first,
// then blur, then a window of ready-made grain. Its result depends on the seed, the frame index
// and the time, and not on earlier calls.
constexpr double noiseSigma = 3.0;
constexpr double blurSigma = 0.6;
constexpr double driftAmplitude = 0.06;
constexpr double driftPeriodSeconds = 7.0;
constexpr int grainFields = 4;
// Each grain field exceeds the frame by this much both ways, which leaves room for window offsets
// of 0 to 63.
constexpr int grainMargin = 64;

cv::Scalar muted(cv::RNG& rng)
{
    const double base = rng.uniform(40.0, 200.0);
    return cv::Scalar(base + rng.uniform(-30.0, 30.0), base + rng.uniform(-30.0, 30.0),
                      base + rng.uniform(-30.0, 30.0));
}

}  // namespace

cv::Mat3b makeBackground(cv::Size size, unsigned seed)
{
    cv::RNG rng(seed * 2654435761u + 1);
    cv::Mat3b wall(size);
    // Light from the upper left, as a window or lamp gives.
    const cv::Vec3d tint(rng.uniform(150.0, 200.0), rng.uniform(150.0, 200.0), rng.uniform(150.0, 200.0));
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            // Falls from 1 at the top left to nearly 0.65 at the bottom right, so a tint of 200
            // ends near 130.
            const double shade = 1.0 - 0.35 * (x + y) / (size.width + size.height);
            wall(y, x) = cv::Vec3b(cv::saturate_cast<uchar>(tint[0] * shade), cv::saturate_cast<uchar>(tint[1] * shade),
                                   cv::saturate_cast<uchar>(tint[2] * shade));
        }
    // At width 640 the unit is 16, which puts the shelves at y 48, 128 and 208; below 320 it stays
    // at 8.
    const int unit = std::max(8, size.width / 40);
    // Shelves with books along the top and the sides.
    for (int shelf = 0; shelf < 3; ++shelf) {
        const int y = unit * (3 + shelf * 5), x0 = shelf % 2 ? size.width * 3 / 4 : 0;
        const int x1 = x0 + size.width / 4;
        cv::rectangle(wall, {x0, y, x1 - x0, unit / 2}, cv::Scalar(60, 80, 110), cv::FILLED);
        for (int x = x0 + 2; x < x1 - unit;) {
            const int w = rng.uniform(unit / 3, unit), h = rng.uniform(unit * 2, unit * 4);
            // Books stand on the shelf's upper edge; those taller than the space above are clipped
            // by OpenCV.
            cv::rectangle(wall, {x, y - h, w, h}, muted(rng), cv::FILLED);
            x += w + rng.uniform(0, 3);
        }
    }
    // Picture frames and boxes scattered over the wall.
    for (int k = 0; k < 7; ++k) {
        const cv::Rect r(rng.uniform(0, size.width), rng.uniform(size.height / 3, size.height),
                         rng.uniform(unit * 2, unit * 6), rng.uniform(unit * 2, unit * 5));
        cv::rectangle(wall, r, muted(rng), cv::FILLED);
        cv::rectangle(wall, r, muted(rng), std::max(2, unit / 4));
    }
    for (int k = 0; k < 12; ++k)
        cv::line(wall, {rng.uniform(0, size.width), rng.uniform(0, size.height)},
                 {rng.uniform(0, size.width), rng.uniform(0, size.height)}, muted(rng), 2, cv::LINE_AA);
    cv::GaussianBlur(wall, wall, {}, 1.5);
    return wall;
}

cv::Mat3b makePlainWall(cv::Size size) { return cv::Mat3b(size, cv::Vec3b(128, 128, 128)); }

CameraLook::CameraLook(cv::Size size, unsigned seed, bool noise, bool brightnessDrift)
    : seed_(seed), brightnessDrift_(brightnessDrift)
{
    if (!noise)
        return;
    cv::RNG rng(seed * 40503u + 7);
    for (int k = 0; k < grainFields; ++k) {
        // Signed values let the grain darken as well as brighten.
        cv::Mat field(size.height + grainMargin, size.width + grainMargin, CV_16SC3);
        rng.fill(field, cv::RNG::NORMAL, 0, noiseSigma);
        grain_.push_back(field);
    }
}

void CameraLook::apply(cv::Mat3b& image, int frameIndex, double seconds) const
{
    // The gain swings between 0.94 and 1.06; at its peak, 1.75 s in, a grey of 128 becomes 136.
    if (brightnessDrift_) {
        const double gain = 1.0 + driftAmplitude * std::sin(2 * std::numbers::pi * seconds / driftPeriodSeconds);
        image.convertTo(image, -1, gain);
    }
    if (grain_.empty())
        return;
    // Blurring after the grain would smooth the grain away too.
    cv::GaussianBlur(image, image, {}, blurSigma);
    // Keyed by frame index instead of a running state, so frames can be rendered in any order with
    // the same grain.
    cv::RNG pick((static_cast<uint64_t>(seed_) << 32) ^ (static_cast<uint64_t>(frameIndex) * 0x9E3779B97F4A7C15ull));
    const cv::Mat& field = grain_[pick.uniform(0, grainFields)];
    const cv::Rect window(pick.uniform(0, grainMargin), pick.uniform(0, grainMargin), image.cols, image.rows);
    cv::add(image, field(window), image, cv::noArray(), CV_8U);
}

}  // namespace facesim::detail
