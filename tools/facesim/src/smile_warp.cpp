// SPDX-License-Identifier: GPL-3.0-or-later
#include "smile_warp.hpp"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>

namespace facesim::detail {

namespace {

// Bends a photo so that its landmarks land on new positions. The constructor adds border anchors
// to the neutral landmarks and triangulates them once. A caller then takes moved points, from
// smiled() or from a head turn, and passes them to bend(), which redraws each triangle from the
// original picture; for a smile, paintTeeth() fills the gap between the lips in the result. The
// triangles store positions in the point list, so points must keep the same order throughout: 68
// landmarks, then the anchors.
constexpr int landmarkCount = 68;

// How far each mouth point moves at a full smile, in mouth widths: outward (away from the
// mouth's middle along the eye line) and up. Corners move most, the lips' middles least,
// which is how a smile stretches the lips.
struct MouthMove {
    int point;
    float outward;
    // Negative values move the point down.
    float up;
};
// With a mouth 100 pixels wide, point 48 moves 12 pixels outward and 19 up at a full smile, and 6
// and 9.5 at half.
constexpr std::array<MouthMove, 20> mouthMoves{{
    {48, 0.12f, 0.19f},
    {54, 0.12f, 0.19f},
    {60, 0.11f, 0.18f},
    {64, 0.11f, 0.18f},
    {49, 0.06f, 0.12f},
    {53, 0.06f, 0.12f},
    {50, 0.025f, 0.07f},
    {52, 0.025f, 0.07f},
    {51, 0.0f, 0.05f},
    {59, 0.06f, 0.085f},
    {55, 0.06f, 0.085f},
    {58, 0.025f, -0.025f},
    {56, 0.025f, -0.025f},
    {57, 0.0f, -0.05f},
    // The inner lips part to show the teeth.
    {61, 0.05f, 0.13f},
    {63, 0.05f, 0.13f},
    {62, 0.0f, 0.085f},
    {67, 0.05f, 0.05f},
    {65, 0.05f, 0.05f},
    {66, 0.0f, -0.06f},
}};

}  // namespace

// Darker towards the mouth's corners.
void SmileWarp::paintTeeth(cv::Mat& image, const std::vector<cv::Point2f>& p)
{
    // Points 60 to 67 run around the inner lips in order, so they can serve as a polygon directly.
    const std::vector<cv::Point2f> lips(p.begin() + 60, p.begin() + 68);
    const cv::Rect box = cv::boundingRect(lips) & cv::Rect({0, 0}, image.size());
    // Lips that are closed or very small leave no opening worth filling.
    if (box.width < 3 || box.height < 2)
        return;
    constexpr int shift = 4;  // sub-pixel outline
    std::vector<cv::Point> outline;
    // Coordinates are relative to the box and in sixteenths of a pixel, as fillPoly() expects with
    // this shift: 2.5 becomes 40.
    for (const cv::Point2f& q : lips)
        outline.emplace_back(cvRound((q.x - box.x) * (1 << shift)), cvRound((q.y - box.y) * (1 << shift)));
    cv::Mat1f alpha(box.size(), 0.0f);
    cv::fillPoly(alpha, std::vector<std::vector<cv::Point>>{outline}, cv::Scalar(1.0), cv::LINE_AA, shift);
    const cv::Point2f middle = (p[60] + p[64]) * 0.5f;
    const float halfWidth = static_cast<float>(cv::norm(p[64] - p[60])) * 0.5f;
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x) {
            const float a = alpha(y, x);
            if (a <= 0)
                continue;
            const cv::Point2f at(static_cast<float>(x + box.x), static_cast<float>(y + box.y));
            const float edge = std::min(1.0f, static_cast<float>(cv::norm(at - middle)) / halfWidth);
            // Full brightness in the middle, 0.8625 halfway and 0.45 at the corners; beyond them
            // the distance is capped at 1.
            const float light = 1.0f - 0.55f * edge * edge;
            const cv::Vec3f teeth(200 * light, 214 * light, 226 * light);
            cv::Vec3b& px = image.at<cv::Vec3b>(y + box.y, x + box.x);
            for (int c = 0; c < 3; ++c)
                px[c] = cv::saturate_cast<uchar>(px[c] * (1 - a) + teeth[c] * a);
        }
}

namespace {

std::vector<cv::Vec3i> triangulate(const std::vector<cv::Point2f>& points, cv::Size size)
{
    // Landmarks of a face near the photo's edge may lie outside the crop.
    const cv::Rect bounds = cv::boundingRect(points) | cv::Rect({0, 0}, size);
    // One pixel of extra room on each side, since Subdiv2D rejects points on the right or bottom
    // border of its rectangle.
    cv::Subdiv2D subdiv(cv::Rect(bounds.x - 1, bounds.y - 1, bounds.width + 2, bounds.height + 2));
    subdiv.insert(points);
    std::vector<cv::Vec6f> list;
    subdiv.getTriangleList(list);
    std::vector<cv::Vec3i> triangles;
    // The triangle list holds coordinates instead of indexes, so each corner is matched back to
    // its point with a small tolerance.
    auto indexOf = [&](float x, float y) {
        for (size_t k = 0; k < points.size(); ++k)
            if (std::abs(points[k].x - x) < 0.01f && std::abs(points[k].y - y) < 0.01f)
                return static_cast<int>(k);
        return -1;  // one of Subdiv2D's outer helper vertices
    };
    for (const cv::Vec6f& t : list) {
        const cv::Vec3i tri(indexOf(t[0], t[1]), indexOf(t[2], t[3]), indexOf(t[4], t[5]));
        if (tri[0] >= 0 && tri[1] >= 0 && tri[2] >= 0)
            triangles.push_back(tri);
    }
    return triangles;
}

}  // namespace

SmileWarp::SmileWarp(const std::vector<cv::Point2f>& landmarks, cv::Size imageSize)
    : neutral_(landmarks), size_(imageSize)
{
    // The anchors sit on the last pixel row and column. bend() never moves them, which pins the
    // photo's border while the face inside changes.
    const float w = static_cast<float>(imageSize.width - 1), h = static_cast<float>(imageSize.height - 1);
    for (const cv::Point2f anchor :
         {cv::Point2f(0, 0), cv::Point2f(w / 2, 0), cv::Point2f(w, 0), cv::Point2f(w, h / 2), cv::Point2f(w, h),
          cv::Point2f(w / 2, h), cv::Point2f(0, h), cv::Point2f(0, h / 2)})
        neutral_.push_back(anchor);
    // Done after the anchors are added, so that the triangles reach out to the border. Reusing
    // this one list makes a triangle join the same points before and after a bend.
    triangles_ = triangulate(neutral_, imageSize);
}

std::vector<cv::Point2f> SmileWarp::smiled(float amount) const
{
    std::vector<cv::Point2f> p(neutral_.begin(), neutral_.begin() + landmarkCount);
    // The line between the outer eye corners gives the face's own horizontal, so a smile follows a
    // tilted head. The two points must differ, as their distance is divided by.
    const cv::Point2f eyeAxis = p[45] - p[36];
    const cv::Point2f right = eyeAxis * (1.0f / static_cast<float>(cv::norm(eyeAxis)));
    // A quarter turn of `right`; since y points down, (1, 0) gives (0, -1), towards the top of the
    // picture.
    const cv::Point2f up(right.y, -right.x);
    // Middle and width are taken before the loop, so moving the corners first does not affect the
    // points after them.
    const cv::Point2f middle = (p[48] + p[54]) * 0.5f;
    const float mouthWidth = static_cast<float>(cv::norm(p[54] - p[48]));
    for (const MouthMove& move : mouthMoves) {
        cv::Point2f& q = p[move.point];
        const float side = (q - middle).dot(right) < 0 ? -1.0f : 1.0f;
        q += (right * (side * move.outward) + up * move.up) * (mouthWidth * amount);
    }
    return p;
}

namespace {

// Twice the triangle's area, with a sign that tells its winding: (0,0), (4,0), (0,3) gives 12, and
// swapping two corners gives -12.
float signedArea(const cv::Point2f& a, const cv::Point2f& b, const cv::Point2f& c) { return (b - a).cross(c - a); }

}  // namespace

cv::Mat SmileWarp::bend(const cv::Mat& image, const std::vector<cv::Point2f>& landmarks,
                        const std::vector<float>& nearness) const
{
    std::vector<cv::Point2f> target = landmarks;
    // Expects exactly the 68 landmarks, so that the anchors fall on the positions the triangles
    // refer to.
    target.insert(target.end(), neutral_.begin() + landmarkCount, neutral_.end());
    std::vector<float> depth = nearness;
    depth.resize(target.size(), 0.0f);  // the border anchors: the photo's background
    std::vector<cv::Vec3i> order = triangles_;
    auto depthOf = [&](const cv::Vec3i& t) { return depth[t[0]] + depth[t[1]] + depth[t[2]]; };
    // Farthest first, so nearer triangles are painted over them. The stable sort keeps the order
    // of the triangulation among equals, as when no nearness is given.
    std::stable_sort(order.begin(), order.end(),
                     [&](const cv::Vec3i& a, const cv::Vec3i& b) { return depthOf(a) < depthOf(b); });
    // Triangles that are skipped below keep the original pixels. Patches are read from `image` and
    // not from `out`, so one triangle's result never feeds into another.
    cv::Mat out = image.clone();
    const cv::Rect whole({0, 0}, image.size());
    for (const cv::Vec3i& t : order) {
        if (target[t[0]] == neutral_[t[0]] && target[t[1]] == neutral_[t[1]] && target[t[2]] == neutral_[t[2]])
            continue;
        const cv::Point2f to[3] = {target[t[0]], target[t[1]], target[t[2]]};
        const cv::Point2f from[3] = {neutral_[t[0]], neutral_[t[1]], neutral_[t[2]]};
        // A negative product means the winding has flipped. Zero means a triangle without area,
        // for which no affine map could be found.
        if (signedArea(to[0], to[1], to[2]) * signedArea(from[0], from[1], from[2]) <= 0)
            continue;  // turned away from the camera
        const cv::Rect box = cv::boundingRect(std::vector<cv::Point2f>(to, to + 3)) & whole;
        if (box.empty())
            continue;
        // Maps a pixel of `box` back to where it came from in the neutral image.
        cv::Matx23d back = cv::getAffineTransform(to, from);
        // The patch starts at the corner of `box`, so that offset goes into the translation: for
        // an identity map and a box at (30, 40), patch pixel (0, 0) reads image pixel (30, 40).
        back(0, 2) += back(0, 0) * box.x + back(0, 1) * box.y;
        back(1, 2) += back(1, 0) * box.x + back(1, 1) * box.y;
        cv::Mat patch;
        // The flag makes warpAffine() use the matrix as given, from target to source, instead of
        // inverting it first.
        cv::warpAffine(image, patch, back, box.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
        constexpr int shift = 4;  // sub-pixel corners so neighbouring triangles meet without gaps
        std::vector<cv::Point> corners;
        for (const cv::Point2f& q : to)
            corners.emplace_back(cvRound((q.x - box.x) * (1 << shift)), cvRound((q.y - box.y) * (1 << shift)));
        cv::Mat1b inside(box.size(), uchar(0));
        cv::fillConvexPoly(inside, corners, cv::Scalar(255), cv::LINE_8, shift);
        // The outline is drawn as well, so border pixels belong to both neighbours and no seam of
        // the unbent photo shows between them.
        cv::polylines(inside, corners, true, cv::Scalar(255), 1, cv::LINE_8, shift);
        patch.copyTo(out(box), inside);
    }
    return out;
}

}  // namespace facesim::detail
