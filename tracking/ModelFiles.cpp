// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracking/ModelFiles.h"

#include "tracking/SafeParse.h"

#include <opencv2/core.hpp>

namespace {

// Both loaders take a path through the same stages: safeToParse scans the raw bytes, a FileStorage
// parse lets this code compare the contents with the sizes or indices OpenCV will rely on, and
// only then does OpenCV load the path itself. The order matters, since the parser must not see a
// file the scan refused, and the loading must not see one whose numbers disagree. A refusal at any
// stage, or a cv::Exception, reaches the caller as false or an empty pointer.
const int landmarkCount = 68;  // the smile geometry reads landmarks up to 67

// Both bounds are inclusive. value is already overwritten when the range test fails, so use it
// only after a true result.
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
    // The product is taken as size_t so that it cannot wrap as an int; a 68 by 2 matrix must hold
    // 136 values.
    return static_cast<int>(node["rows"]) == rows && static_cast<int>(node["cols"]) == cols
           && node["data"].size() == static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
}

// The fit trusts the header for every index: each stage's trees, their node tables and
// thresholds, and the regression weights must have the sizes the header implies.
bool headerAgreesWithData(const cv::FileStorage& model)
{
    int stages = 0, trees = 0, depth = 0, landmarks = 0;
    // The ranges also protect the arithmetic below: a depth from 1 to 20 keeps both shifts valid.
    if (!readCount(model["stages_n"], 1, 1000, stages) || !readCount(model["tree_n"], 1, 1000, trees)
        || !readCount(model["tree_depth"], 1, 20, depth)
        || !readCount(model["n_landmarks"], landmarkCount, landmarkCount, landmarks))
        return false;
    // A tree of this depth has 2^(depth - 1) leaves, each one a feature: 68 landmarks, 6 trees and
    // depth 5 give 68 * 6 * 16 = 6528. The ranges above allow products beyond int, hence long
    // long; the cap of 2^30 makes the later cast to int exact.
    const long long features = static_cast<long long>(landmarks) * trees * (1LL << (depth - 1));
    if (features > (1LL << 30))
        return false;
    const int nodes = 1 << depth;
    if (!matrixOfSize(model["regressor_meanshape"], landmarks, 2))
        return false;
    for (int stage = 0; stage < stages; ++stage) {
        for (int landmark = 0; landmark < landmarks; ++landmark) {
            for (int tree = 0; tree < trees; ++tree) {
                // Stage 0, landmark 3, tree 2 is looked up as "tree_0_3_2" and "thresholds_0_3_2".
                const std::string suffix = cv::format("%d_%d_%d", stage, landmark, tree);
                const cv::FileNode thresholds = model["thresholds_" + suffix];
                if (!matrixOfSize(model["tree_" + suffix], nodes, 4) || !thresholds.isSeq()
                    || thresholds.size() != static_cast<std::size_t>(nodes))
                    return false;
            }
        }
        // Two rows per landmark, one for each coordinate, and a column for each leaf of the stage.
        if (!matrixOfSize(model[cv::format("weights_%d", stage)], 2 * landmarks, static_cast<int>(features)))
            return false;
    }
    return true;
}

// A count of 0 accepts any length, including an empty sequence, so callers that need an element
// must test for it.
bool numbersOnly(const cv::FileNode& sequence, std::size_t count = 0)
{
    if (!sequence.isSeq() || (count && sequence.size() != count))
        return false;
    for (const cv::FileNode& item : sequence) {
        if (!item.isInt() && !item.isReal())
            return false;
    }
    return true;
}

// OpenCV evaluates a cascade by the indices it holds without checking them: every tree
// must lead to its own nodes and leaves, every node to a feature, every feature rectangle
// must lie inside the detection window.
bool cascadeIndicesInRange(const cv::FileNode& cascade)
{
    const std::string features = cascade["featureType"].isString() ? std::string(cascade["featureType"]) : "";
    const bool haar = features == "HAAR";
    if ((!haar && features != "LBP") || !cascade["width"].isInt() || !cascade["height"].isInt())
        return false;
    const int width = static_cast<int>(cascade["width"]);
    const int height = static_cast<int>(cascade["height"]);
    const int categories = static_cast<int>(cascade["featureParams"]["maxCatCount"]);
    if (width < 1 || height < 1 || width > 1000 || height > 1000 || categories < 0 || categories > 256)
        return false;
    // A node is left child, right child and feature, then one threshold or, for categories, a bit
    // set in 32-bit words: 256 categories take 8 words, a step of 11; none gives a step of 4.
    const int nodeStep = 3 + (categories > 0 ? (categories + 31) / 32 : 1);

    const cv::FileNode featureList = cascade["features"];
    if (!featureList.isSeq() || featureList.empty())
        return false;
    const long long featureCount = static_cast<long long>(featureList.size());
    for (const cv::FileNode& feature : featureList) {
        const cv::FileNode rects = haar ? feature["rects"] : feature["rect"];
        const bool tilted = haar && feature["tilted"].isInt() && static_cast<int>(feature["tilted"]) != 0;
        if (!haar) {
            if (!numbersOnly(rects, 4))
                return false;
            // The rectangle is one cell of a 3 by 3 grid, so three widths and heights must fit: in
            // a window 24 wide, x = 3 allows w = 7 (3 + 21 = 24) but not 8.
            const int x = rects[0], y = rects[1], w = rects[2], h = rects[3];
            if (x < 0 || y < 0 || w < 1 || h < 1 || x + 3 * w > width || y + 3 * h > height)
                return false;
            continue;
        }
        if (!rects.isSeq() || rects.empty() || rects.size() > 3)
            return false;
        for (const cv::FileNode& rect : rects) {
            if (!numbersOnly(rect, 5))
                return false;
            const int x = rect[0], y = rect[1], w = rect[2], h = rect[3];
            // A tilted rectangle hangs from its top corner, h to the left and w to the right: x =
            // 5, y = 2, w = 4, h = 3 spans columns 2 to 9 and reaches down to row 9, where an
            // upright one ends at row 5.
            const bool inside =
                tilted ? x - h >= 0 && x + w <= width && y + w + h <= height : x + w <= width && y + h <= height;
            if (x < 0 || y < 0 || w < 0 || h < 0 || !inside)
                return false;
        }
    }

    const cv::FileNode stages = cascade["stages"];
    if (!stages.isSeq() || stages.empty())
        return false;
    for (const cv::FileNode& stage : stages) {
        const cv::FileNode trees = stage["weakClassifiers"];
        const cv::FileNode threshold = stage["stageThreshold"];
        if (!trees.isSeq() || trees.empty() || !(threshold.isInt() || threshold.isReal()))
            return false;
        for (const cv::FileNode& tree : trees) {
            const cv::FileNode nodes = tree["internalNodes"];
            const cv::FileNode leaves = tree["leafValues"];
            // Empty leaves pass here but fail below: the last node has no later node to lead to,
            // so it needs a leaf.
            if (!numbersOnly(nodes) || !numbersOnly(leaves) || nodes.empty() || nodes.size() % nodeStep != 0)
                return false;
            const long long nodeCount = static_cast<long long>(nodes.size() / nodeStep);
            const long long leafCount = static_cast<long long>(leaves.size());
            for (long long node = 0; node < nodeCount; ++node) {
                const int base = static_cast<int>(node * nodeStep);
                const double left = nodes[base], right = nodes[base + 1], feature = nodes[base + 2];
                // A child above zero is a later node (an earlier one would loop), else a leaf.
                for (double child : {left, right}) {
                    // Leaf i is written as -i, so 0 is the first leaf. With 3 nodes and 4 leaves,
                    // node 1 may lead to 2 or to 0 through -3; 1 and -4 are refused.
                    if (child > 0 ? child <= node || child >= nodeCount : -child >= leafCount)
                        return false;
                }
                if (feature < 0 || feature >= featureCount)
                    return false;
            }
        }
    }
    return true;
}

}  // namespace

// cascade is touched only by the final load, so a file refused by the checks leaves it as it was.
bool loadCascade(cv::CascadeClassifier& cascade, const std::string& path)
{
    if (!safeToParse(path, FileFormat::Xml))
        return false;
    try {
        {
            cv::FileStorage file(path, cv::FileStorage::READ);
            // A file that cannot be opened passes safeToParse and is turned away here. The
            // enclosing block closes this storage before load opens the path again.
            if (!file.isOpened() || !cascadeIndicesInRange(file.getFirstTopLevelNode()))
                return false;
        }
        return cascade.load(path);
    } catch (const cv::Exception&) {
        return false;  // the parser or the cascade reader rejected it
    }
}

cv::Ptr<cv::face::FacemarkLBF> loadLandmarkModel(const std::string& path)
{
    if (!safeToParse(path, FileFormat::Yaml))
        return {};
    try {
        {
            cv::FileStorage model(path, cv::FileStorage::READ);
            if (!model.isOpened() || !headerAgreesWithData(model))
                return {};
        }
        auto facemark = cv::face::FacemarkLBF::create(cv::face::FacemarkLBF::Params());
        facemark->loadModel(path);
        // loadModel returns no result, so the model is asked whether it holds anything before it
        // is handed out.
        return facemark->empty() ? cv::Ptr<cv::face::FacemarkLBF>() : facemark;
    } catch (const cv::Exception&) {
        return {};
    }
}
