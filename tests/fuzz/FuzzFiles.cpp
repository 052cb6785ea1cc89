// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

// Creates one temporary folder per process and writes fuzz inputs into it. Both functions share
// that folder: writeFuzzFile asks fuzzFolder for the path, so whichever is called first creates
// it.
const std::string& fuzzFolder()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tevrona-fuzz-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so pattern holds the real folder name
        // afterwards.
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        return pattern + "/";
    }();
    return folder;
}

void writeFuzzFile(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(fuzzFolder() + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Flushing here brings out a failed open or write, which the destructor would swallow.
    if (!out.flush())
        std::abort();  // the harness itself failed, not the program
}
