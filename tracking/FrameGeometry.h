// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rectangle arithmetic shared by the face detector and the feature points. Conversions
// truncate toward zero unless a function says "nearest" (halves to the even neighbour).

#include <opencv2/core.hpp>

#include <cmath>

// Nearest integer, halves to the even neighbour (the default floating-point rounding).
inline int nearestEven(double value) { return static_cast<int>(std::nearbyint(value)); }

inline cv::Point nearestPoint(cv::Point2f point) { return {nearestEven(point.x), nearestEven(point.y)}; }

inline cv::Rect nearestRect(const cv::Rect2d& rect)
{
    return {nearestEven(rect.x), nearestEven(rect.y), nearestEven(rect.width), nearestEven(rect.height)};
}

// Pushes a rectangle back inside a cols × rows frame without resizing it: past the right or
// bottom border it ends 2 pixels inside; starting before the left or top border it starts at 2.
inline cv::Rect keptInsideFrame(cv::Rect rect, int cols, int rows)
{
    if (rect.x + rect.width > cols)
        rect.x = cols - rect.width - 2;
    if (rect.y + rect.height > rows)
        rect.y = rows - rect.height - 2;
    if (rect.x < 0)
        rect.x = 2;
    if (rect.y < 0)
        rect.y = 2;
    return rect;
}

// The part of a detected face that feature points are taken from: the middle 60 % of its
// width and its upper 65 %.
inline cv::Rect featureRegionOf(const cv::Rect& face)
{
    return {static_cast<int>(face.width * 0.2 + face.x), face.y, static_cast<int>(face.width * 0.6),
            static_cast<int>(face.height * 0.65)};
}

// The region equalised around a detected face; a side that would not leave a margin in the
// frame keeps its previous length.
inline cv::Rect equalizeRegionOf(const cv::Rect& face, const cv::Rect& previous, int cols, int rows)
{
    cv::Rect region = previous;
    region.x = static_cast<int>(face.x - face.width * 0.2);
    region.y = static_cast<int>(face.y - face.height * 0.2);
    if (cols > face.width * 1.5)
        region.width = static_cast<int>(face.width * 1.4);
    if (rows > face.height * 1.5)
        region.height = static_cast<int>(face.height * 1.4);
    return region;
}

// While no face is seen the equalised region grows by one pixel per pass up and left.
inline cv::Rect grownEqualizeRegion(cv::Rect region, int cols, int rows)
{
    if (region.width < cols)
        region.width += 1;
    if (region.x > 0)
        region.x -= 1;
    if (region.height < rows)
        region.height += 1;
    if (region.y > 0)
        region.y -= 1;
    return region;
}

// While no face is seen the face region follows the head motion the points measured.
// The comparisons are signed on purpose: only motion larger than the region itself is refused.
inline cv::Rect deadReckoned(cv::Rect rect, float meanDx, float meanDy)
{
    if (static_cast<float>(rect.width) > meanDx && static_cast<float>(rect.height) > meanDy) {
        rect.x = static_cast<int>(static_cast<float>(rect.x) + meanDx);
        rect.y = static_cast<int>(static_cast<float>(rect.y) + meanDy);
    }
    return rect;
}

// The fixed region the point trackers run on: twice the face region, centred on it, moved
// inside the frame.
inline cv::Rect2d trackRegionFor(const cv::Rect& face, int cols, int rows)
{
    const cv::Rect rounded =
        nearestRect({face.x - 0.5 * face.width, face.y - 0.5 * face.height, 2.0 * face.width, 2.0 * face.height});
    return keptInsideFrame(rounded, cols, rows);
}

// Where a face seen at the last detection pass is searched for first: twice its size, centred
// on it, cut to the frame.
inline cv::Rect nearbyRegionOf(const cv::Rect& face, int cols, int rows)
{
    const cv::Rect region(face.x - face.width / 2, face.y - face.height / 2, face.width * 2, face.height * 2);
    return region & cv::Rect(0, 0, cols, rows);
}
