// SPDX-License-Identifier: GPL-3.0-or-later
#include "split.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lbfmodel {

namespace fs = std::filesystem;

// Reads lines of a set name and a path, keeps those of the requested set and expands them to photo
// files below the examples folder.
std::vector<std::string> photosOfSet(const std::string& splitFile, const std::string& examplesDir,
                                     const std::string& set)
{
    std::ifstream in(splitFile);
    if (!in)
        throw std::runtime_error("cannot read split file " + splitFile);

    std::vector<std::string> photos;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string entrySet, entry;
        // Blank lines, lines with a single field and comments are skipped. Fields end at white
        // space, so a path cannot contain spaces.
        if (!(fields >> entrySet >> entry) || entrySet.front() == '#' || entrySet != set)
            continue;
        const fs::path path = fs::path(examplesDir) / entry;
        if (fs::is_directory(path)) {
            // Subfolders are not searched, and the extension must be lower-case.
            for (const auto& file : fs::directory_iterator(path))
                if (file.path().extension() == ".jpg")
                    photos.push_back(file.path().string());
        } else if (fs::is_regular_file(path)) {
            photos.push_back(path.string());
        } else {
            // A missing entry stops the run instead of quietly shrinking the set.
            throw std::runtime_error("split entry not found: " + path.string());
        }
    }
    std::sort(photos.begin(), photos.end());
    return photos;
}

}  // namespace lbfmodel
