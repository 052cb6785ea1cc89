// SPDX-License-Identifier: GPL-3.0-or-later
#include "LearntGain.h"

#include <algorithm>
#include <cmath>

namespace {

// The recent turns a person goes by: older ones are forgotten as the mapping is relearnt.
constexpr size_t remembered = 12;
// An axis turned less than this tells nothing of its gain (the pointer moves whole pixels).
constexpr double smallestTurnToLearnFrom = 0.2;  // degrees
// What a head pointer can have, pixels per degree.
constexpr double smallestGain = 0.5;
constexpr double largestGain = 80.0;

cv::Vec2d divided(cv::Vec2d pixels, cv::Vec2d perDegree)
{
    return {pixels[0] / perDegree[0], pixels[1] / perDegree[1]};
}

}  // namespace

LearntGain::LearntGain(cv::Vec2d guessedPixelsPerDegree) : a{guessedPixelsPerDegree[0], guessedPixelsPerDegree[1]} {}

cv::Vec2d LearntGain::perDegree(double turnDegrees) const
{
    cv::Vec2d g;
    for (int axis = 0; axis < 2; ++axis)
        g[axis] = std::clamp(a[axis] + b[axis] * turnDegrees, smallestGain, largestGain);
    return g;
}

void LearntGain::learn(cv::Vec2d turned, cv::Vec2d moved, bool cutByEdge)
{
    const double whole = cv::norm(turned);
    const cv::Vec2d expected = perDegree(whole).mul(turned);
    for (int axis = 0; axis < 2; ++axis) {
        if (std::abs(turned[axis]) < smallestTurnToLearnFrom)
            continue;
        if (cutByEdge && std::abs(moved[axis]) <= std::abs(expected[axis]))
            continue;
        history[axis].push_back({turned[axis], whole, moved[axis]});
        if (history[axis].size() > remembered)
            history[axis].pop_front();
        fit(axis);
    }
}

// Least squares of moved = a·turned + b·turned·whole over the remembered turns; while they do not
// yet tell the two apart (all of a size), one gain for all: b = 0.
void LearntGain::fit(int axis)
{
    double s11 = 0, s12 = 0, s22 = 0, r1 = 0, r2 = 0;
    for (const Seen& s : history[axis]) {
        const double f1 = s.turned, f2 = s.turned * s.whole;
        s11 += f1 * f1;
        s12 += f1 * f2;
        s22 += f2 * f2;
        r1 += f1 * s.moved;
        r2 += f2 * s.moved;
    }
    const double det = s11 * s22 - s12 * s12;
    if (history[axis].size() >= 3 && det > 1e-6 * s11 * s22) {
        const double fittedA = (r1 * s22 - r2 * s12) / det, fittedB = (s11 * r2 - s12 * r1) / det;
        if (fittedA >= smallestGain && fittedB >= 0) {
            a[axis] = fittedA;
            b[axis] = fittedB;
            return;
        }
    }
    a[axis] = std::clamp(r1 / s11, smallestGain, largestGain);
    b[axis] = 0;
}

cv::Vec2d LearntGain::turnFor(cv::Vec2d pixels) const
{
    // The gain depends on the turn's size, which depends on the gain: the size is found by
    // halving, as the turn a size needs only shrinks as the size grows.
    double low = 0, high = cv::norm(divided(pixels, perDegree(0)));
    for (int round = 0; round < 40; ++round) {
        const double whole = (low + high) / 2;
        (cv::norm(divided(pixels, perDegree(whole))) > whole ? low : high) = whole;
    }
    return divided(pixels, perDegree(high));
}
