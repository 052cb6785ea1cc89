#include "TextFile.h"

#include <cstring>
#include <fstream>

bool holdsNulByte(const std::string& path)
{
    // Plain reads: a failed one (a folder, an I/O error) only ends the search.
    std::ifstream file(path, std::ios::binary);
    char buffer[4096];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        if (std::memchr(buffer, '\0', static_cast<std::size_t>(file.gcount())))
            return true;
    }
    return false;
}
