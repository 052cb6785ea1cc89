#pragma once

#include <string>

// True when the file at path holds a NUL byte. No text file does, but a file damaged by a
// crash often does, and OpenCV's FileStorage parser (4.6) reads through a null pointer on
// one: such a file is unparsable before it reaches the parser. False when it cannot be read.
bool holdsNulByte(const std::string& path);
