// SPDX-License-Identifier: GPL-3.0-or-later
// Trains the 68-point LBF landmark model from dlib's example photos, with dlib's
// predictor as the teacher and the tracking engine's face box as the reference.
#include "augment.hpp"
#include "face_box.hpp"
#include "placement.hpp"
#include "split.hpp"
#include "teacher.hpp"

#include <opencv2/face.hpp>
#include <opencv2/imgcodecs.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>

namespace {

// Turns each photo into labelled faces, each face into several randomly placed and disturbed
// copies, and trains on the copies in which the cascade finds a matching box. The box reaches the
// trainer through a callback that reads a variable in main, so that variable has to be set before
// the sample is added. Training starts after the last sample and writes the model file itself.
// Exceptions end the run with a message and exit code 1.
constexpr int copiesPerFace = 12;
constexpr double boxJitter = 0.05;
// Fixed, so runs over the same photos draw the same placements, disturbances and box jitter.
constexpr unsigned augmentationSeed = 20240601;

// Hands the training the box chosen for the current sample.
bool givePendingBox(cv::InputArray, cv::OutputArray faces, void* pendingBox)
{
    // The trainer expects a list of faces, so the single box is wrapped in a one-element vector
    // and copied out.
    cv::Mat(std::vector<cv::Rect>{*static_cast<cv::Rect*>(pendingBox)}).copyTo(faces);
    return true;
}

cv::face::FacemarkLBF::Params trainingParams(const std::string& output)
{
    cv::face::FacemarkLBF::Params params;
    params.n_landmarks = 68;
    params.stages_n = 6;
    params.tree_n = 3;
    params.tree_depth = 4;
    params.initShape_n = 5;
    // Taken by reference so the halving changes the library's default feature counts inside
    // params.
    for (int& features : params.feats_m)
        features /= 2;
    params.verbose = false;
    // With this set, training() writes the model to model_filename; main has no saving step of its
    // own.
    params.save_model = true;
    params.model_filename = output;
    return params;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
try {
    const std::string output = argc > 1 ? argv[1] : "lbfmodel.yaml";
    const std::string examples = argc > 2 ? argv[2] : LBFMODEL_DLIB_EXAMPLES;
    const auto start = std::chrono::steady_clock::now();

    lbfmodel::Teacher teacher(LBFMODEL_DLIB_PREDICTOR);
    lbfmodel::FaceBoxDetector detector(LBFMODEL_FACE_CASCADE);
    // The face detector callback keeps a pointer to this variable, so it must stay alive as long
    // as samples are added.
    cv::Rect pendingBox;
    auto facemark = cv::face::FacemarkLBF::create(trainingParams(output));
    facemark->setFaceDetector(givePendingBox, &pendingBox);

    cv::RNG rng(augmentationSeed);
    const auto photos = lbfmodel::photosOfSet(LBFMODEL_SPLIT_FILE, examples, "train");
    int faces = 0, accepted = 0, unboxed = 0;
    for (const std::string& photo : photos) {
        const cv::Mat grey = cv::imread(photo, cv::IMREAD_GRAYSCALE);
        for (const lbfmodel::Shape& shape : teacher.label(grey)) {
            ++faces;
            // Every copy ends up in accepted or unboxed, so the two add up to 12 times faces.
            for (int copy = 0; copy < copiesPerFace; ++copy) {
                lbfmodel::FaceImage sample = lbfmodel::placeFace(grey, shape, lbfmodel::randomPlacement(rng));
                lbfmodel::disturbPhotometry(sample.grey, rng);
                // Detection runs on the disturbed copy, so the box carries the cascade's own
                // response to that size, roll and noise.
                const auto box = lbfmodel::boxOfShape(detector.detect(sample.grey), sample.shape);
                if (!box) {
                    ++unboxed;
                    continue;
                }
                pendingBox = lbfmodel::jitterBox(*box, boxJitter, rng);
                // Jitter can push a box that just fitted past the acceptance rule. The unjittered
                // box is known to fit, so falling back to it keeps the sample.
                if (!lbfmodel::boxFitsShape(pendingBox, sample.shape))
                    pendingBox = *box;
                // The callback hands over pendingBox during this call, which is why the box is
                // settled first.
                facemark->addTrainingSample(sample.grey, sample.shape);
                ++accepted;
            }
        }
    }
    std::printf("training photos %zu, teacher faces %d, samples %d (%d copies without a matching cascade box), "
                "prepared in %.0f s\n",
                photos.size(), faces, accepted, unboxed, secondsSince(start));
    std::fflush(stdout);  // training is long and silent: show the counts now
    if (accepted == 0) {
        std::fprintf(stderr, "no training sample has a face box; is the cascade or the photo folder wrong?\n");
        return 1;
    }

    const auto trainingStart = std::chrono::steady_clock::now();
    facemark->training();
    // Processor time adds up the work of all threads, so it can exceed the wall time of the whole
    // run.
    std::printf("trained in %.0f s (whole run %.0f s, processor time %.0f s), model written to %s\n",
                secondsSince(trainingStart), secondsSince(start), static_cast<double>(std::clock()) / CLOCKS_PER_SEC,
                output.c_str());
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "lbfmodel_build: %s\n", error.what());
    return 1;
}
