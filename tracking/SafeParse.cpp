// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracking/SafeParse.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

namespace {

// The parser picks its format from the first bytes alone, whatever the file's name: after
// an optional UTF-8 byte order mark, "%YAML" is YAML, "{" is JSON, "<?xml" is XML and
// anything else is YAML. A file of another format than ours is refused, so each scan
// below only has to read its own format as the parser does.
bool beginsAs(std::string_view start, FileFormat format)
{
    if (start.starts_with("\xEF\xBB\xBF"))
        start.remove_prefix(3);
    return start.starts_with(format == FileFormat::Xml ? "<?xml" : "%YAML");
}

// XML nests by elements only: counts open elements outside comments, and ends a tag only
// at a '>' outside its quoted attribute values. Quoted text between tags needs no care:
// the parser stops at the first '<' inside it.
class XmlScan {
public:
    bool step(char c)
    {
        recent = (recent << 8) | static_cast<unsigned char>(c);
        if (inComment) {
            if ((recent & 0xFFFFFF) == ('-' << 16 | '-' << 8 | '>'))
                inComment = false;
            return true;
        }
        if (quote) {
            if (c == quote)
                quote = 0;
            return true;
        }
        if (inTag) {
            if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                inTag = false;
            return true;
        }
        const char before = static_cast<char>(recent >> 8);
        if (c == '/' && before == '<')
            elements = std::max(0, elements - 1);
        else if (c == '-' && (recent & 0xFFFFFFFF) == (static_cast<unsigned>('<') << 24 | '!' << 16 | '-' << 8 | '-'))
            inComment = true;
        else if (before == '<' && (std::isalpha(static_cast<unsigned char>(c)) || c == '_')) {
            ++elements;
            inTag = true;
        }
        return elements <= maxParseNesting;
    }

private:
    unsigned long recent = 0;  // the last bytes, newest lowest
    char quote = 0;
    bool inComment = false;
    bool inTag = false;
    int elements = 0;
};

// YAML nests by flow brackets and by block levels. The parser reads brackets as text inside
// comments, quoted strings, flow map keys and tags, which a byte scan cannot follow; the
// landmark model, written by OpenCV, holds none of them (no tag inside a flow), so a file
// that does is refused. Every bracket left is then one the parser nests on or reads as
// text outside any flow. A line's block levels are at most its indentation (with the "- "
// that begin it) plus the "-" and ":" on it, since each block level starts at a later column
// than the one around it.
class YamlScan {
public:
    bool step(char c)
    {
        if (std::strchr("#{}'\"", c) || (c == '!' && brackets > 0))
            return false;
        if (c == '\n') {
            atLineStart = true;
            blockLevels = 0;
            return true;
        }
        if (atLineStart && c != ' ' && c != '\t' && c != '-')
            atLineStart = false;
        if (atLineStart || c == '-' || c == ':')
            ++blockLevels;
        else if (c == '[')
            ++brackets;
        else if (c == ']')
            brackets = std::max(0, brackets - 1);
        return blockLevels + brackets <= maxParseNesting;
    }

private:
    bool atLineStart = true;
    int blockLevels = 0;
    int brackets = 0;
};

// Feeds bytes to the scan of the expected format; false once the text is known to be unsafe.
class NestingScan {
public:
    explicit NestingScan(FileFormat format) : format(format) {}

    bool feed(const char* bytes, std::size_t size)
    {
        if (!formatChecked && size > 0) {
            // The signatures are five bytes after a three-byte mark; every first read holds them.
            if (!beginsAs(std::string_view(bytes, size), format))
                return false;
            formatChecked = true;
        }
        for (std::size_t i = 0; i < size; ++i) {
            if (bytes[i] == '\0' || !(format == FileFormat::Xml ? xml.step(bytes[i]) : yaml.step(bytes[i])))
                return false;
        }
        return true;
    }

private:
    const FileFormat format;
    bool formatChecked = false;
    XmlScan xml;
    YamlScan yaml;
};

}  // namespace

bool safeToParse(const std::string& path, FileFormat format)
{
    // Plain reads: a failed one (a folder, an I/O error) only ends the scan.
    std::ifstream file(path, std::ios::binary);
    NestingScan scan(format);
    char buffer[65536];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        if (!scan.feed(buffer, static_cast<std::size_t>(file.gcount())))
            return false;
    }
    return true;
}

bool safeToParseText(std::string_view text, FileFormat format)
{
    NestingScan scan(format);
    return scan.feed(text.data(), text.size());
}
