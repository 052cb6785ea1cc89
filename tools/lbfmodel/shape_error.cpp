// SPDX-License-Identifier: GPL-3.0-or-later
#include "shape_error.hpp"

#include <numeric>

namespace lbfmodel {

// Scores a fit point by point: 5 pixels off with the eyes 100 apart gives 0.05. Both shapes must
// list their points in the same order.
std::vector<double> normalisedErrors(const Shape& fitted, const Shape& reference)
{
    const double eyeDistance = cv::norm(reference[45] - reference[36]);
    std::vector<double> errors(reference.size());
    for (size_t i = 0; i < reference.size(); ++i)
        errors[i] = cv::norm(fitted[i] - reference[i]) / eyeDistance;
    return errors;
}

double mean(const std::vector<double>& values)
{
    // An empty list gives 0 instead of a division by zero.
    return values.empty() ? 0.0 : std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

}  // namespace lbfmodel
