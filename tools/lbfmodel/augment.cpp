// SPDX-License-Identifier: GPL-3.0-or-later
#include "augment.hpp"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace lbfmodel {

// Makes the random variations that turn one labelled face into many training samples: a placement,
// photometric changes, noise and a wobbling box. Each function draws from the caller's generator,
// so a fixed seed repeats a run only while the number and order of draws stay the same.
Placement randomPlacement(cv::RNG& rng)
{
    Placement placement;
    placement.faceWidth = rng.uniform(60.0, 220.0);
    placement.rollDegrees = rng.uniform(-15.0, 15.0);
    const double shift = 0.08 * placement.faceWidth;
    placement.offset = {rng.uniform(-shift, shift), rng.uniform(-shift, shift)};
    // Room around the face for the detector's box and the training crop.
    const int side = static_cast<int>(placement.faceWidth * 2.4);
    // A 100-pixel face gets a 240-pixel square canvas and moves at most 8 pixels each way.
    placement.canvas = {side, side};
    return placement;
}

void disturbPhotometry(cv::Mat& grey, cv::RNG& rng)
{
    const double gamma = rng.uniform(0.7, 1.4);
    const double contrast = rng.uniform(0.6, 1.4);
    const double brightness = rng.uniform(-40.0, 40.0);
    cv::Mat lut(1, 256, CV_8U);
    for (int i = 0; i < 256; ++i) {
        const double value = 255.0 * std::pow(i / 255.0, gamma);
        // Contrast pivots on mid-grey 128 and the result is clamped to 0..255: with gamma 1,
        // contrast 1.2 and brightness 10, 200 becomes 224.
        lut.at<uchar>(i) = cv::saturate_cast<uchar>((value - 128.0) * contrast + 128.0 + brightness);
    }
    cv::LUT(grey, lut, grey);

    if (rng.uniform(0.0, 1.0) < 0.5) {
        const double sigma = rng.uniform(0.3, 1.5);
        cv::GaussianBlur(grey, grey, cv::Size(0, 0), sigma);
    }
    addCameraNoise(grey, rng.uniform(0.0, 8.0), rng);
}

void addCameraNoise(cv::Mat& grey, double sigma, cv::RNG& rng)
{
    // Signed 16-bit values keep the negative half of the noise; the conversion back to 8 bits
    // clamps.
    cv::Mat noise(grey.size(), CV_16S);
    rng.fill(noise, cv::RNG::NORMAL, 0.0, sigma);
    cv::Mat noisy;
    grey.convertTo(noisy, CV_16S);
    noisy += noise;
    noisy.convertTo(grey, CV_8U);
}

cv::Rect jitterBox(const cv::Rect& box, double fraction, cv::RNG& rng)
{
    const double reach = fraction * box.width;
    const double grow = rng.uniform(-reach, reach);
    // Half the growth is taken off the corner, so resizing alone keeps the centre in place.
    return {cvRound(box.x + rng.uniform(-reach, reach) - grow / 2),
            cvRound(box.y + rng.uniform(-reach, reach) - grow / 2), cvRound(box.width + grow),
            cvRound(box.height + grow)};
}

}  // namespace lbfmodel
