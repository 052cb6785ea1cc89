// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "face_box.hpp"

#include <vector>

namespace lbfmodel {

// Distance of each fitted point to the reference point, divided by the
// reference's outer-eye-corner distance (points 36 and 45).
std::vector<double> normalisedErrors(const Shape& fitted, const Shape& reference);

double mean(const std::vector<double>& values);

} // namespace lbfmodel
