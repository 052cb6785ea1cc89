// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh folder in the temporary folder, removed with everything in it at the end of the test.

#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path;  // ends in "/"

    std::string read(const std::string& name) const;
    void write(const std::string& name, const std::string& contents) const;
    bool exists(const std::string& name) const;
};
