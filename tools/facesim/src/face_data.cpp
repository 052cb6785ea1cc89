// SPDX-License-Identifier: GPL-3.0-or-later
#include "face_data.hpp"

#include "facesim/facesim.hpp"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace facesim::detail {

namespace {

// Reads the text files that describe the usable faces and, when asked, cuts each face out of its
// photo with a soft mask of the head. Listing the faces skips the photo and the mask and so
// decodes no picture. Landmarks and mask share the crop's pixel coordinates, so the mask is built
// without any offset.
constexpr int landmarkCount = 68;

// The forehead is not among the landmarks: it is taken as the brows raised by this share of
// the eye span, which covers the forehead without reaching far into the photo's background.
constexpr double foreheadOverEyeSpan = 0.55;
// Pushes the outline out from its centre: a point 100 px away moves to 106.
constexpr double headGrowth = 1.06;
constexpr double featherOverJawWidth = 0.05;

// Gives weights near 1 inside the head that fade to 0 around it. The shape is the convex hull of
// the jaw line and the raised brows, slightly enlarged, filled and blurred.
cv::Mat1f headMask(cv::Size size, const std::vector<cv::Point2f>& p)
{
    const cv::Point2f eyeAxis = p[45] - p[36];
    const float eyeSpan = static_cast<float>(cv::norm(eyeAxis));
    // The eye axis turned a quarter and scaled to length 1, so the forehead follows a tilted head.
    // Level eyes 100 px apart give (0, -1), upwards since y grows downwards, and the brows rise by
    // 55 px.
    const cv::Point2f up = cv::Point2f(eyeAxis.y, -eyeAxis.x) * (1.0f / eyeSpan);

    std::vector<cv::Point2f> outline(p.begin(), p.begin() + 17);  // jaw line
    for (int k = 26; k >= 17; --k)
        outline.push_back(p[k] + up * static_cast<float>(foreheadOverEyeSpan * eyeSpan));
    cv::Point2f centre(0, 0);
    for (const cv::Point2f& q : outline)
        centre += q;
    centre *= 1.0f / outline.size();
    std::vector<cv::Point2f> hullF;
    cv::convexHull(outline, hullF);
    std::vector<cv::Point> hull;
    for (const cv::Point2f& q : hullF)
        hull.push_back(centre + (q - centre) * headGrowth);

    const double jawWidth = cv::norm(p[16] - p[0]);
    // A jaw 200 px wide gives 10 px; the floor of 2 keeps a soft edge on small faces.
    const int feather = std::max(2, cvRound(jawWidth * featherOverJawWidth));
    cv::Mat1f mask(size, 0.0f);
    cv::fillConvexPoly(mask, hull, cv::Scalar(1.0), cv::LINE_AA);
    // Keep the crop's own edges out so the blur fades them too.
    cv::rectangle(mask, cv::Rect({0, 0}, size), cv::Scalar(0.0), feather);
    cv::GaussianBlur(mask, mask, {}, feather);
    return mask;
}

}  // namespace

std::vector<std::string> faceFiles()
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(FACESIM_FACES_DIR))
        if (entry.path().extension() == ".txt")
            files.push_back(entry.path().string());
    // Directory order is unspecified; sorting keeps a face's index the same from run to run. A new
    // file that sorts earlier shifts the indices after it.
    std::sort(files.begin(), files.end());
    return files;
}

FaceData loadFace(const std::string& path, bool withImage)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read face file " + path);
    FaceData face;
    cv::Rect crop;
    std::string line;
    // Lines with other keys, such as comments, are passed over. Values end at the first space, in
    // names and paths too.
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "name")
            fields >> face.name;
        else if (key == "photo")
            fields >> face.photo;
        else if (key == "crop")
            fields >> crop.x >> crop.y >> crop.width >> crop.height;
        else if (key == "landmarks") {
            // Points come straight from the file stream, not from the current line, and stop at 68
            // or at the first text that is no number; too few are caught by the check below.
            cv::Point2f q;
            while (face.landmarks.size() < landmarkCount && in >> q.x >> q.y)
                face.landmarks.push_back(q);
        }
    }
    if (face.name.empty() || face.photo.empty() || crop.area() <= 0 || face.landmarks.size() != landmarkCount)
        throw std::runtime_error("malformed face file " + path);
    if (!withImage)
        return face;

    const cv::Mat photo = cv::imread(face.photo, cv::IMREAD_COLOR);
    if (photo.empty())
        throw std::runtime_error("cannot read photo " + face.photo + " (package libdlib19.1)");
    // The intersection equals the crop only if the crop lies wholly inside the photo.
    if ((crop & cv::Rect(0, 0, photo.cols, photo.rows)) != crop)
        throw std::runtime_error("crop outside photo in " + path);
    // The copy lets the full photo be freed when this returns.
    face.image = photo(crop).clone();
    face.alpha = headMask(crop.size(), face.landmarks);
    return face;
}

}  // namespace facesim::detail

namespace facesim {

std::vector<FaceInfo> faceList()
{
    std::vector<FaceInfo> list;
    for (const std::string& file : detail::faceFiles()) {
        const detail::FaceData face = detail::loadFace(file, false);
        list.push_back({face.name, face.photo});
    }
    return list;
}

}  // namespace facesim
