// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finds chunks in a RIFF file by their four-character identifier.

#include <cstdint>
#include <istream>

namespace riff {

constexpr std::uint32_t fourCC(const char (&id)[5])
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(id[0]))
           | static_cast<std::uint32_t>(static_cast<unsigned char>(id[1])) << 8
           | static_cast<std::uint32_t>(static_cast<unsigned char>(id[2])) << 16
           | static_cast<std::uint32_t>(static_cast<unsigned char>(id[3])) << 24;
}

constexpr std::uint32_t RIFF = fourCC("RIFF");
constexpr std::uint32_t WAVE = fourCC("WAVE");
constexpr std::uint32_t FMT = fourCC("fmt ");
constexpr std::uint32_t DATA = fourCC("data");

struct Chunk {
    bool found = false;
    std::uint32_t size = 0;      // bytes of chunk data
    std::uint64_t position = 0;  // offset of the data from the start of the file
};

// Searches from the start of the file. The RIFF header's own chunk is entered (its form
// type is reported as a 4-byte chunk at offset 8); other chunks are skipped by exactly
// their size, without a pad byte. A file that does not begin with "RIFF" holds nothing.
Chunk findChunk(std::istream& file, std::uint32_t id);

// Reads a little-endian 32-bit value; false at the end of the file.
bool readUint32(std::istream& file, std::uint32_t& value);

}  // namespace riff
