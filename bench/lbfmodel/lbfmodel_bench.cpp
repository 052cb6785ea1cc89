// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the shipped landmark model: loading it at start-up (OpenCV's loader alone and the
// program's checked load) and one fit per frame on a 640x480 grey frame with the face box given.
#include "face_box.hpp"
#include "tracking/ModelFiles.h"
#include "tracking/SafeParse.h"

#include <opencv2/face.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

cv::Ptr<cv::face::FacemarkLBF> loadShippedModel()
{
    cv::face::FacemarkLBF::Params params;
    params.verbose = false;
    auto facemark = cv::face::FacemarkLBF::create(params);
    facemark->loadModel(LBFMODEL_SHIPPED_MODEL);
    return facemark;
}

void BM_LoadModel(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(loadShippedModel());
}
BENCHMARK(BM_LoadModel)->Unit(benchmark::kMillisecond)->Iterations(5);

// The program's load: the nesting scan and the header check come before OpenCV's own.
void BM_LoadModelChecked(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(loadLandmarkModel(LBFMODEL_SHIPPED_MODEL));
}
BENCHMARK(BM_LoadModelChecked)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NestingScan(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(safeToParse(LBFMODEL_SHIPPED_MODEL, FileFormat::Yaml));
}
BENCHMARK(BM_NestingScan)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FitOneFace640x480(benchmark::State& state)
{
    // The top of a held-out 400x500 photo enlarged to 640x480: a face about 130 px wide.
    const cv::Mat photo =
        cv::imread(std::string(LBFMODEL_DLIB_EXAMPLES) + "/faces/2009_004587.jpg", cv::IMREAD_GRAYSCALE);
    if (photo.empty()) {
        state.SkipWithError("dlib's example photos (libdlib19.1) are not installed");
        return;
    }
    cv::Mat enlarged;
    cv::resize(photo, enlarged, {}, 1.6, 1.6, cv::INTER_LINEAR);
    const cv::Mat frame = enlarged(cv::Rect(0, 0, 640, 480)).clone();
    const std::vector<cv::Rect> faces = lbfmodel::FaceBoxDetector(LBFMODEL_FACE_CASCADE).detect(frame);
    if (faces.empty()) {
        state.SkipWithError("no face found in the frame");
        return;
    }
    const auto facemark = loadShippedModel();
    std::vector<std::vector<cv::Point2f>> landmarks;
    for (auto _ : state) {
        facemark->fit(frame, faces, landmarks);
        benchmark::DoNotOptimize(landmarks.data());
    }
}
BENCHMARK(BM_FitOneFace640x480)->Unit(benchmark::kMicrosecond);

}  // namespace
