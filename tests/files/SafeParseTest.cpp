// SPDX-License-Identifier: GPL-3.0-or-later
// The nesting scan in front of OpenCV's parser: deep text is turned away however its
// closers are disguised, and what only looks deep is not.
#include "SafeParse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks safeToParseText on text built in memory, without writing a file or running the parser.
// Each ScanCase pairs a text with the expected answer, and the one parameterized test compares the
// two, so a new case needs only a new entry in the table. The cases come in opposing kinds: real
// depth whose closing marks sit in attributes or quotes, and harmless text full of opening marks.
std::string repeated(const std::string& part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

struct ScanCase {
    const char* name;
    std::string text;
    bool safe;
};

// GoogleTest finds this overload through the argument's type and prints the case name for a
// failing parameter, not the bytes of the object.
void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

class NestingScan : public testing::TestWithParam<ScanCase> {};

TEST_P(NestingScan, TurnsAwayOnlyDeepText) { EXPECT_EQ(safeToParseText(GetParam().text), GetParam().safe); }

const std::string xmlHead = "<?xml version=\"1.0\"?>\n<opencv_storage>\n";

// The head leaves opencv_storage open, which is one level already: maxParseNesting - 1 elements
// inside it reach the limit exactly and pass, and one more is refused. ManyShallowElements closes
// each element before the next opens, so 10000 of them never go deeper than two levels.
INSTANTIATE_TEST_SUITE_P(
    Texts, NestingScan,
    testing::Values(
        ScanCase{"XmlAtTheLimit",
                 xmlHead + repeated("<a>", maxParseNesting - 1) + repeated("</a>", maxParseNesting - 1), true},
        ScanCase{"XmlPastTheLimit", xmlHead + repeated("<a>", maxParseNesting) + repeated("</a>", maxParseNesting),
                 false},
        ScanCase{"ManyShallowElements", xmlHead + repeated("<a>1</a>\n", 10000) + "</opencv_storage>\n", true},
        ScanCase{"ClosersInAttributes", xmlHead + repeated("<a x=\"</\">", 300), false},
        ScanCase{"ElementsInAComment", xmlHead + "<!--" + repeated("<a>", 300) + "-->\n</opencv_storage>\n", true},
        ScanCase{"YamlFlowPastTheLimit", "%YAML:1.0\n---\nk: " + repeated("[", 300) + repeated("]", 300), false},
        ScanCase{"YamlClosersInQuotes", "%YAML:1.0\n---\nk: " + repeated("[ \"]\", ", 300), false},
        ScanCase{"YamlBracketsInAQuotedValue", "%YAML:1.0\n---\nk: \"" + repeated("[", 300) + "\"\n", true},
        ScanCase{"YamlIndentedPastTheLimit", "%YAML:1.0\n---\nk:\n" + std::string(300, ' ') + "v: 1\n", false},
        ScanCase{"YamlDashesPastTheLimit", "%YAML:1.0\n---\nk:\n" + repeated("- ", 150) + "1\n", false},
        ScanCase{"JsonPastTheLimit", repeated("{\"a\": ", 300) + "1" + repeated("}", 300), false},
        ScanCase{"NulByte", xmlHead + std::string(1, '\0') + "</opencv_storage>\n", false}),
    [](const testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

}  // namespace
