// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a person learns of how far a pointer goes for a head turn. Tevrona's pointer accelerates:
// a quick large turn carries it farther per degree than a small slow one, so one gain does not
// fit both the first turn to a target and the corrections after it. The user learns, per axis,
// pixels = degrees × (a + b × the whole turn's size in degrees) from its recent turns, as people
// adapt to a pointer's acceleration within a few movements.

#include <opencv2/core.hpp>

#include <deque>

class LearntGain {
public:
    // Believed pixels per degree before any turn is seen (b = 0).
    explicit LearntGain(cv::Vec2d guessedPixelsPerDegree);

    // One turn's result: the head turned this far (degrees, per axis) and the pointer moved this
    // far (pixels). Axes turned too little to tell are left out; a turn the screen's edge cut
    // short teaches only when it went farther than expected.
    void learn(cv::Vec2d turned, cv::Vec2d moved, bool cutByEdge);
    // The turn (degrees, per axis) that is believed to move the pointer this far (pixels).
    cv::Vec2d turnFor(cv::Vec2d pixels) const;
    // Believed pixels per degree on each axis for a turn of this whole size.
    cv::Vec2d perDegree(double turnDegrees) const;

private:
    struct Seen {
        double turned, whole, moved;
    };
    void fit(int axis);

    std::deque<Seen> history[2];
    double a[2], b[2] = {0, 0};
};
