// SPDX-License-Identifier: GPL-3.0-or-later
#include "SafeParse.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

namespace {

// Counts an upper bound of the parser's recursion depth in one pass over the bytes, for
// XML, YAML and JSON alike (FileStorage picks the format from the contents). Counting
// too deep only turns away text the parser would reject anyway.
class NestingScan {
public:
    // False once the text is known to be unsafe.
    bool feed(const char* bytes, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i) {
            if (!step(bytes[i]))
                return false;
        }
        return true;
    }

private:
    bool step(char c)
    {
        if (c == '\0')
            return false;
        recent = (recent << 8) | static_cast<unsigned char>(c);
        if (inComment) {
            if ((recent & 0xFFFFFF) == ('-' << 16 | '-' << 8 | '>'))
                inComment = false;
            return true;
        }
        if (quote) {
            if (escaped)
                escaped = false;
            else if (c == '\\' && quote == '"')
                escaped = true;
            else if (c == quote || (c == '\n' && !inTag))
                quote = 0;
            if (quote || c != '\n')
                return true;
        }
        if (c == '\n') {
            atLineStart = true;
            indent = 0;
            significant = '\n';
            return true;
        }
        if (atLineStart) {
            // YAML nests by indentation, and "- - -" nests sequences on one line.
            if (c == ' ' || c == '\t' || c == '-') {
                ++indent;
                return depthAllowed();
            }
            atLineStart = false;
        }
        const char before = static_cast<char>(recent >> 8);
        if (inTag) {
            // Attribute values may hold any character; only '>' outside them ends the tag.
            if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                inTag = false;
            return true;
        }
        switch (c) {
        case '"':
        case '\'':
            // A quoted scalar begins only where a value does; elsewhere a quote is text.
            if (std::strchr("\n[{,:-", significant))
                quote = c;
            break;
        case '[':
        case '{': ++brackets; break;
        case ']':
        case '}': brackets = std::max(0, brackets - 1); break;
        case '/':
            if (before == '<')
                elements = std::max(0, elements - 1);
            break;
        case '-':
            if ((recent & 0xFFFFFFFF) == (static_cast<unsigned>('<') << 24 | '!' << 16 | '-' << 8 | '-'))
                inComment = true;
            break;
        default:
            if (before == '<' && (std::isalpha(static_cast<unsigned char>(c)) || c == '_')) {
                ++elements;
                inTag = true;
            }
            break;
        }
        if (c != ' ' && c != '\t' && c != '\r')
            significant = c;
        return depthAllowed();
    }

    bool depthAllowed() const { return elements + brackets + indent <= maxParseNesting; }

    unsigned long long recent = '\n';  // the last bytes, newest lowest
    char significant = '\n';           // the last byte that is not a blank
    char quote = 0;
    bool escaped = false;
    bool atLineStart = true;
    bool inComment = false;
    bool inTag = false;
    int indent = 0;
    int elements = 0;
    int brackets = 0;
};

}  // namespace

bool safeToParse(const std::string& path)
{
    // Plain reads: a failed one (a folder, an I/O error) only ends the scan.
    std::ifstream file(path, std::ios::binary);
    NestingScan scan;
    char buffer[65536];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        if (!scan.feed(buffer, static_cast<std::size_t>(file.gcount())))
            return false;
    }
    return true;
}

bool safeToParseText(std::string_view text)
{
    NestingScan scan;
    return scan.feed(text.data(), text.size());
}
