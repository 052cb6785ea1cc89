// SPDX-License-Identifier: GPL-3.0-or-later
// Judges a landmark model on the held-out faces against dlib's predictor: error,
// error of the model's mean shape, jitter on a still noisy face, load and fit time.
#include "augment.hpp"
#include "face_box.hpp"
#include "mean_shape.hpp"
#include "placement.hpp"
#include "shape_error.hpp"
#include "split.hpp"
#include "teacher.hpp"

#include <opencv2/face.hpp>
#include <opencv2/imgcodecs.hpp>

#include <array>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using lbfmodel::Shape;
using Clock = std::chrono::steady_clock;

// Fits the model to held-out faces placed at fixed sizes and compares the result with the
// teacher's landmarks. The model's mean shape, put in the same box, is scored beside it to show
// how much the fit itself gains. Each face is then held still under fresh camera noise to measure
// how far points and box move between frames. One timer collects the fits of both parts, and main
// averages the sums and prints them.
constexpr std::array smilePoints{27, 30, 36, 45, 48, 54};
// The order matters: movement sums use the same index as this array, with one extra entry at the
// end for the box centre.
constexpr std::array jitterPoints{30, 48, 54};
// The summary text in main spells these widths out, so change both together.
constexpr std::array faceWidths{90.0, 150.0, 210.0};
constexpr int stillFrames = 30;
constexpr double cameraNoise = 4.0;

cv::Ptr<cv::face::FacemarkLBF> loadModel(const std::string& path, double& seconds)
{
    // The measured time covers creating the facemark object as well as reading the model.
    const auto start = Clock::now();
    cv::face::FacemarkLBF::Params params;
    params.verbose = false;
    auto facemark = cv::face::FacemarkLBF::create(params);
    facemark->loadModel(path);
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return facemark;
}

std::optional<cv::Rect> faceBox(lbfmodel::FaceBoxDetector& detector, const lbfmodel::FaceImage& face)
{
    // Picks the box that matches the known landmarks, so a false detection elsewhere in the
    // picture is not fitted.
    return lbfmodel::boxOfShape(detector.detect(face.grey), face.shape);
}

// Wall and processor time of the fits: the machine may be busy with other work.
struct FitTimer {
    double seconds = 0;
    double cpuSeconds = 0;
    int fits = 0;

    Shape fit(cv::face::FacemarkLBF& facemark, const cv::Mat& grey, const cv::Rect& box)
    {
        std::vector<Shape> landmarks;
        const auto start = Clock::now();
        const std::clock_t cpuStart = std::clock();
        // One box goes in, so the single shape is the front of the result.
        facemark.fit(grey, std::vector<cv::Rect>{box}, landmarks);
        cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++fits;
        return landmarks.front();
    }
};

// Mean frame-to-frame move over the eye distance of the jitter points, and last
// of the cascade box centre, for a still face before a noisy camera with the
// cascade re-run on every frame.
std::optional<std::vector<double>> stillFaceJitter(cv::face::FacemarkLBF& facemark, lbfmodel::FaceBoxDetector& detector,
                                                   const lbfmodel::FaceImage& still, FitTimer& timer, cv::RNG& rng)
{
    // Points 36 and 45 are the outer eye corners; dividing by their distance makes faces of
    // different sizes comparable.
    const double eyeDistance = cv::norm(still.shape[45] - still.shape[36]);
    std::optional<Shape> previous;
    std::vector<double> moves(jitterPoints.size() + 1, 0.0);
    int steps = 0;
    for (int frame = 0; frame < stillFrames; ++frame) {
        // The clone gives each frame fresh noise on the same clean picture. A plain cv::Mat copy
        // shares its pixels, so noise would pile up from frame to frame.
        lbfmodel::FaceImage noisy{still.grey.clone(), still.shape};
        lbfmodel::addCameraNoise(noisy.grey, cameraNoise, rng);
        const auto box = faceBox(detector, noisy);
        // A frame without a box leaves previous as it was, so the next move is measured across the
        // gap and counts as one step.
        if (!box)
            continue;
        Shape current = timer.fit(facemark, noisy.grey, *box);
        // The box centre is appended after the 68 landmarks, so back() reads it here and in the
        // previous frame.
        current.emplace_back(box->x + box->width / 2.0f, box->y + box->height / 2.0f);
        // The first fitted frame has nothing to compare with: 30 frames with a box give 29 steps.
        if (previous) {
            for (size_t k = 0; k < jitterPoints.size(); ++k)
                moves[k] += cv::norm(current[jitterPoints[k]] - (*previous)[jitterPoints[k]]);
            moves.back() += cv::norm(current.back() - previous->back());
            ++steps;
        }
        previous = current;
    }
    // Fewer than two fitted frames give no movement to average, and returning here also avoids
    // dividing by zero.
    if (steps == 0)
        return std::nullopt;
    // Moves adding up to 58 pixels over 29 steps, with the eyes 100 pixels apart, give 58 / (29 *
    // 100) = 0.02.
    for (double& move : moves)
        move /= steps * eyeDistance;
    return moves;
}

// Per-point error sums over the fits.
struct ErrorTally {
    // One sum for each of the 68 landmarks; add() indexes by the errors it receives, so it must
    // not be given more than 68.
    std::vector<double> sums = std::vector<double>(68, 0.0);
    int count = 0;

    void add(const std::vector<double>& errors)
    {
        for (size_t i = 0; i < errors.size(); ++i)
            sums[i] += errors[i];
        ++count;
    }
    // Needs at least one add() before it, as does all(); main returns early when nothing was
    // fitted.
    double point(int index) const { return sums[index] / count; }
    // Each fit adds one error per point, so the mean of the sums divided by the fits is the mean
    // over all points and fits.
    double all() const { return lbfmodel::mean(sums) / count; }
};

}  // namespace

int main(int argc, char** argv)
try {
    const std::string modelPath = argc > 1 ? argv[1] : LBFMODEL_SHIPPED_MODEL;
    const std::string examples = argc > 2 ? argv[2] : LBFMODEL_DLIB_EXAMPLES;

    double loadSeconds = 0;
    const auto facemark = loadModel(modelPath, loadSeconds);
    const cv::Mat meanShapeOfModel = lbfmodel::readMeanShape(modelPath);
    std::printf("model %s: %.1f MB, loaded in %.2f s\n", modelPath.c_str(), std::filesystem::file_size(modelPath) / 1e6,
                loadSeconds);

    lbfmodel::Teacher teacher(LBFMODEL_DLIB_PREDICTOR);
    lbfmodel::FaceBoxDetector detector(LBFMODEL_FACE_CASCADE);
    const auto photos = lbfmodel::photosOfSet(LBFMODEL_SPLIT_FILE, examples, "held-out");

    ErrorTally fitted, meanShape;
    std::vector<double> jitter(jitterPoints.size() + 1, 0.0);
    int faces = 0, missed = 0, stillFaces = 0;
    FitTimer timer;
    // A fixed seed gives each run the same sequence of camera noise.
    cv::RNG rng(1);
    for (const std::string& photo : photos) {
        const cv::Mat grey = cv::imread(photo, cv::IMREAD_GRAYSCALE);
        for (const Shape& shape : teacher.label(grey)) {
            ++faces;
            for (double width : faceWidths) {
                lbfmodel::Placement placement;
                // The other fields keep their defaults, so the face is level and centred on a 640
                // by 480 canvas and size is the one thing that varies.
                placement.faceWidth = width;
                const lbfmodel::FaceImage face = lbfmodel::placeFace(grey, shape, placement);
                const auto box = faceBox(detector, face);
                if (!box) {
                    // Counted per width, so one face can add up to three.
                    ++missed;
                    continue;
                }
                fitted.add(lbfmodel::normalisedErrors(timer.fit(*facemark, face.grey, *box), face.shape));
                // Added together with the fitted errors and in the same box, so both tallies have
                // equal counts and the comparison is fair.
                meanShape.add(lbfmodel::normalisedErrors(lbfmodel::meanShapeInBox(meanShapeOfModel, *box), face.shape));
            }

            // The default placement gives a level, centred face with a jaw width of 150 pixels.
            const lbfmodel::FaceImage still = lbfmodel::placeFace(grey, shape, {});
            // Each face's result is already an average over its steps, so faces weigh the same
            // however many frames had a box.
            if (const auto moves = stillFaceJitter(*facemark, detector, still, timer, rng)) {
                ++stillFaces;
                for (size_t k = 0; k < jitter.size(); ++k)
                    jitter[k] += (*moves)[k];
            }
        }
    }
    // Stops before the averages below, which divide by the number of fits.
    if (fitted.count == 0) {
        std::fprintf(stderr, "no held-out face could be fitted\n");
        return 1;
    }

    std::printf("held-out: %d faces in %zu photos; %d fits (jaw width 90, 150, 210 px in 640x480), "
                "%d without a matching cascade box\n",
                faces, photos.size(), fitted.count, missed);
    std::printf("error / outer-eye distance against dlib:   model    mean shape\n");
    std::printf("  all 68 points                            %.4f   %.4f\n", fitted.all(), meanShape.all());
    for (int index : smilePoints)
        std::printf("  point %2d                                 %.4f   %.4f\n", index, fitted.point(index),
                    meanShape.point(index));
    std::printf("jitter on a still face (noise sigma %.0f, cascade every frame, %d frames, %d faces),\n"
                "mean frame-to-frame move / outer-eye distance:\n",
                cameraNoise, stillFrames, stillFaces);
    // Without a single face that gave a movement, the jitter lines print 0 instead of dividing by
    // zero.
    for (size_t k = 0; k < jitterPoints.size(); ++k)
        std::printf("  point %2d                                 %.4f\n", jitterPoints[k],
                    stillFaces ? jitter[k] / stillFaces : 0.0);
    std::printf("  cascade box centre                       %.4f\n", stillFaces ? jitter.back() / stillFaces : 0.0);
    // These fits include the still-face frames, so the count is usually far above the number of
    // fits in the error table.
    std::printf("fit time at 640x480: %.3f ms per face, processor time %.3f ms (%d fits)\n",
                1000.0 * timer.seconds / timer.fits, 1000.0 * timer.cpuSeconds / timer.fits, timer.fits);
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "lbfmodel_evaluate: %s\n", error.what());
    return 1;
}
