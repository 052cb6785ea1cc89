// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fuzzers feed each input through the program's own file path: the bytes become a real
// file in a private folder that lives as long as the fuzzing process.

#include <cstddef>
#include <cstdint>
#include <string>

// The private folder, "/"-terminated; made on first use.
const std::string& fuzzFolder();

// Replaces folder + name with the bytes.
void writeFuzzFile(const std::string& name, const std::uint8_t* data, std::size_t size);
