// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where Tevrona's files live; the one place that decides it.
//
// A program folder that is not an installed one (the build folder, or a copy of it) holds
// the executable and every data file side by side. An installed program finds its data in
// <prefix>/share/tevrona beside its <prefix>/bin, and the two cascades where opencv-data
// puts them. Either way the user's config.xml is in ${XDG_CONFIG_HOME:-~/.config}/tevrona/,
// so a build run and an installed copy share one configuration and one instance lock.

#include <string>

struct FileLocations {
    std::string dataFolder;     // lbfmodel.yaml, languages.xml, default.xml, click.wav
    std::string cascadeFolder;  // haarcascade_frontalface_alt2.xml, haarcascade_smile.xml
    std::string configFolder;   // config.xml and the lock of the running instance
};

// For the executable at this path; every folder ends in "/".
FileLocations locateFiles(const std::string& executablePath);

// ${XDG_CONFIG_HOME:-~/.config}, without a trailing "/".
std::string configHome();
