// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Replaces the file at path with contents, or leaves it untouched: the text goes to a
// temporary file in the same folder, which is flushed to disk and renamed over path.
// A symbolic link stays: the file it leads to is replaced. False when any step failed.
bool writeFileAtomically(const std::string& path, const std::string& contents);

// The file a chain of symbolic links at path ends in (path itself when it is none); the
// end need not exist yet.
std::string followLinks(const std::string& path);
