// SPDX-License-Identifier: GPL-3.0-or-later
#include "actuation/RiffReader.h"

namespace riff {

// Walks a RIFF stream from its start, header by header, until the wanted identifier turns up. Each
// search rewinds, so chunks can be sought in any order, but a hit leaves the stream beyond the
// data's start: callers seek to the returned position before reading.
bool readUint32(std::istream& file, std::uint32_t& value)
{
    unsigned char bytes[4];
    if (!file.read(reinterpret_cast<char*>(bytes), 4))
        return false;
    value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return true;
}

Chunk findChunk(std::istream& file, std::uint32_t id)
{
    // An earlier read that hit the end leaves failure bits set, which would make the seek fail.
    file.clear();
    if (!file.seekg(0))
        return {};
    std::uint64_t offset = 0;
    std::uint32_t riffSize = 0;
    for (;;) {
        std::uint32_t chunkId = 0;
        std::uint32_t size = 0;
        if (!readUint32(file, chunkId) || !readUint32(file, size))
            return {};
        if (chunkId == RIFF) {
            riffSize = size;
            // Counting only the form type as data puts the next header at offset 12, inside the
            // RIFF chunk.
            size = 4;
            std::uint32_t formType = 0;
            if (!readUint32(file, formType))
                return {};
        } else if (!file.seekg(size, std::ios::cur)) {
            return {};
        }
        offset += 8;
        if (chunkId == id)
            return {true, size, offset};
        offset += size;
        if (riffSize == 0)
            return {};
    }
}

}  // namespace riff
