#include "ModelFiles.h"

#include "SafeParse.h"

#include <opencv2/core.hpp>

namespace {

const int landmarkCount = 68;  // the smile geometry reads landmarks up to 67

bool readCount(const cv::FileNode& node, int lowest, int highest, int& value)
{
    if (!node.isInt())
        return false;
    value = static_cast<int>(node);
    return value >= lowest && value <= highest;
}

// A matrix node ("!!opencv-matrix") of exactly this size whose data holds every element.
bool matrixOfSize(const cv::FileNode& node, int rows, int cols)
{
    if (!node.isMap() || !node["rows"].isInt() || !node["cols"].isInt() || !node["data"].isSeq())
        return false;
    return static_cast<int>(node["rows"]) == rows && static_cast<int>(node["cols"]) == cols
           && node["data"].size() == static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
}

// The fit trusts the header for every index: each stage's trees, their node tables and
// thresholds, and the regression weights must have the sizes the header implies.
bool headerAgreesWithData(const cv::FileStorage& model)
{
    int stages = 0, trees = 0, depth = 0, landmarks = 0;
    if (!readCount(model["stages_n"], 1, 1000, stages) || !readCount(model["tree_n"], 1, 1000, trees)
        || !readCount(model["tree_depth"], 1, 20, depth) || !readCount(model["n_landmarks"], landmarkCount, landmarkCount, landmarks))
        return false;
    const long long features = static_cast<long long>(landmarks) * trees * (1LL << (depth - 1));
    if (features > (1LL << 30))
        return false;
    const int nodes = 1 << depth;
    if (!matrixOfSize(model["regressor_meanshape"], landmarks, 2))
        return false;
    for (int stage = 0; stage < stages; ++stage) {
        for (int landmark = 0; landmark < landmarks; ++landmark) {
            for (int tree = 0; tree < trees; ++tree) {
                const std::string suffix = cv::format("%d_%d_%d", stage, landmark, tree);
                const cv::FileNode thresholds = model["thresholds_" + suffix];
                if (!matrixOfSize(model["tree_" + suffix], nodes, 4) || !thresholds.isSeq()
                    || thresholds.size() != static_cast<std::size_t>(nodes))
                    return false;
            }
        }
        if (!matrixOfSize(model[cv::format("weights_%d", stage)], 2 * landmarks, static_cast<int>(features)))
            return false;
    }
    return true;
}

}  // namespace

bool loadCascade(cv::CascadeClassifier& cascade, const std::string& path)
{
    if (!safeToParse(path))
        return false;
    try {
        return cascade.load(path);
    } catch (const cv::Exception&) {
        return false;  // the parser or the cascade reader rejected it
    }
}

cv::Ptr<cv::face::FacemarkLBF> loadLandmarkModel(const std::string& path)
{
    if (!safeToParse(path))
        return {};
    try {
        {
            cv::FileStorage model(path, cv::FileStorage::READ);
            if (!model.isOpened() || !headerAgreesWithData(model))
                return {};
        }
        auto facemark = cv::face::FacemarkLBF::create(cv::face::FacemarkLBF::Params());
        facemark->loadModel(path);
        return facemark->empty() ? cv::Ptr<cv::face::FacemarkLBF>() : facemark;
    } catch (const cv::Exception&) {
        return {};
    }
}
