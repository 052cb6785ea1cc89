// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The form a file of Tevrona's is always in: the configuration files, the languages and the
// cascades are XML, the landmark model is YAML.
enum class FileFormat { Xml, Yaml };

// Whether OpenCV's FileStorage parser (4.6) can be given the file at path, which must be in
// format. The parser reads through a null pointer on a NUL byte and recurses once per
// nesting level until the stack runs out, so a damaged file must be turned away before the
// parser sees it; no file Tevrona reads nests more than a few levels.
// True also when the file cannot be read: opening it then fails the ordinary way.
bool safeToParse(const std::string& path, FileFormat format);
// The same for text already read.
bool safeToParseText(std::string_view text, FileFormat format);

// The deepest nesting accepted: XML elements, or YAML flow brackets and block levels together.
constexpr int maxParseNesting = 256;
