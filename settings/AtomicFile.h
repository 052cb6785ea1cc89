#pragma once

#include <string>

// Replaces the file at path with contents, or leaves it untouched: the text goes to a
// temporary file in the same folder, which is flushed to disk and renamed over path.
// False when any step failed.
bool writeFileAtomically(const std::string& path, const std::string& contents);
