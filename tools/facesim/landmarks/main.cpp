// SPDX-License-Identifier: GPL-3.0-or-later
// facesim-landmarks: the one-time step that fits dlib's 68-point predictor to a face of a
// photo and writes the face file the simulator reads. Run through faces/make-faces.sh.
//
//   facesim-landmarks NAME PHOTO X Y OUT
//
// picks the detected face whose centre is nearest (X, Y) in photo pixels.
#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/opencv.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr const char* predictorPath = "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";
// Room around the face for hair, ears and some of the photo's own surroundings.
constexpr double cropSideOverJawWidth = 2.2;
// dlib's detector misses faces under ~80 px; small photos are searched at twice their size.
constexpr int smallPhotoWidth = 400;

std::vector<cv::Point2d> fitNearestFace(const cv::Mat& photo, cv::Point2d near)
{
    const double up = photo.cols < smallPhotoWidth ? 2.0 : 1.0;
    cv::Mat searched;
    cv::resize(photo, searched, {}, up, up, cv::INTER_CUBIC);
    dlib::cv_image<dlib::bgr_pixel> image(searched);
    dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();
    dlib::shape_predictor predictor;
    dlib::deserialize(predictorPath) >> predictor;

    std::vector<cv::Point2d> best;
    double bestDistance = std::numeric_limits<double>::max();
    for (const dlib::rectangle& box : detector(image)) {
        const dlib::full_object_detection shape = predictor(image, box);
        std::vector<cv::Point2d> points;
        for (unsigned k = 0; k < shape.num_parts(); ++k)
            points.emplace_back(shape.part(k).x() / up, shape.part(k).y() / up);
        const cv::Point2d centre = (points[0] + points[16]) * 0.5;
        const double distance = cv::norm(centre - near);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = points;
        }
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::cerr << "usage: facesim-landmarks NAME PHOTO X Y OUT\n";
        return 2;
    }
    const std::string name = argv[1], photoPath = argv[2], outPath = argv[5];
    const cv::Mat photo = cv::imread(photoPath, cv::IMREAD_COLOR);
    if (photo.empty()) {
        std::cerr << "cannot read " << photoPath << "\n";
        return 1;
    }
    const std::vector<cv::Point2d> points = fitNearestFace(photo, {std::stod(argv[3]), std::stod(argv[4])});
    if (points.size() != 68) {
        std::cerr << "no face found in " << photoPath << "\n";
        return 1;
    }

    cv::Point2d centre(0, 0);
    for (const cv::Point2d& p : points)
        centre += p;
    centre *= 1.0 / points.size();
    const double side = cv::norm(points[16] - points[0]) * cropSideOverJawWidth;
    const cv::Rect crop =
        cv::Rect(cvRound(centre.x - side / 2), cvRound(centre.y - side / 2), cvRound(side), cvRound(side))
        & cv::Rect(0, 0, photo.cols, photo.rows);

    std::ofstream out(outPath);
    out << "# Landmarks of dlib's 68-point predictor, in pixels of the crop below.\n";
    out << "name " << name << "\nphoto " << photoPath << "\n";
    out << "crop " << crop.x << ' ' << crop.y << ' ' << crop.width << ' ' << crop.height << "\nlandmarks\n";
    char line[64];
    for (const cv::Point2d& p : points) {
        std::snprintf(line, sizeof line, "%.2f %.2f\n", p.x - crop.x, p.y - crop.y);
        out << line;
    }
    return out ? 0 : 1;
}
