// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// Whether OpenCV's FileStorage parser (4.6) can be given the file at path. It reads through
// a null pointer on a NUL byte and recurses once per nesting level until the stack runs out,
// so a damaged file must be turned away before the parser sees it; no file Tevrona reads
// (configuration, languages, cascades, landmark model) nests more than a few levels.
// True also when the file cannot be read: opening it then fails the ordinary way.
bool safeToParse(const std::string& path);
// The same for text already read.
bool safeToParseText(std::string_view text);

// The deepest nesting accepted: XML elements, flow brackets and YAML indentation together.
constexpr int maxParseNesting = 256;
