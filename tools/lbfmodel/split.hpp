// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace lbfmodel {

// The photo files of one set ("train" or "held-out") of a split file; a listed
// folder stands for every .jpg in it. Sorted, so runs see the same order.
std::vector<std::string> photosOfSet(const std::string& splitFile, const std::string& examplesDir,
                                     const std::string& set);

} // namespace lbfmodel
