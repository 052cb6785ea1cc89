// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// mkdtemp replaces the six X in place, so it needs the string's own writable buffer. The trailing
// slash lets the other methods simply append a file name.
TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tevrona-settings-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path = pattern + "/";
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // A test may have taken away the folder's permissions, which would block the removal below.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path, ignored);
}

// A file that cannot be opened reads as an empty string; use exists to tell the two apart.
std::string TempFolder::read(const std::string& name) const
{
    std::ifstream in(path + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void TempFolder::write(const std::string& name, const std::string& contents) const
{
    std::ofstream(path + name, std::ios::binary) << contents;
}

bool TempFolder::exists(const std::string& name) const { return std::filesystem::exists(path + name); }
