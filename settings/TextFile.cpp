#include "TextFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

bool holdsNulByte(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::find(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>(), '\0')
           != std::istreambuf_iterator<char>();
}
