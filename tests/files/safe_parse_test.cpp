// SPDX-License-Identifier: GPL-3.0-or-later
// The nesting scan in front of OpenCV's parser: deep text is turned away however its
// closers are disguised, and what only looks deep is not.
#include "tracking/SafeParse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks safeToParseText on text in memory, given together with the format the caller expects.
// Each ScanCase holds both and the expected answer, and a single parameterized test compares them.
// The table covers three grounds for refusal: too much nesting, a beginning that does not fit the
// expected format, and YAML that uses brackets as text. Beside these stand long or bracket-filled
// texts that must still pass.
std::string repeated(const std::string& part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

struct ScanCase {
    const char* name;
    // The format asked for, not necessarily the one the text is written in: YamlWhereXmlBelongs
    // passes Xml with a YAML text and expects a refusal.
    FileFormat format;
    std::string text;
    bool safe;
};

// Lets GoogleTest print the case name for a failing parameter, not the bytes of the object.
void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

class NestingScan : public testing::TestWithParam<ScanCase> {};

TEST_P(NestingScan, TurnsAwayOnlyDeepText)
{
    EXPECT_EQ(safeToParseText(GetParam().text, GetParam().format), GetParam().safe);
}

using enum FileFormat;
// Leaves opencv_storage open, so whatever follows starts one level deep. Cases that append no
// closing tag rely on the scan judging depth, not completeness.
const std::string xmlHead = "<?xml version=\"1.0\"?>\n<opencv_storage>\n";
const std::string yamlHead = "%YAML:1.0\n---\n";

// With the head's open element, maxParseNesting - 1 further elements reach the limit exactly and
// pass; one more is refused. ManyShallowFlows closes each inner list before the next opens, so
// 10000 of them stay two deep, and its negative numbers and exponents must not be taken for nested
// dashes. YamlClosersInComments would balance in a plain count, with 200 openers and 200 closers
// on each line. YamlTagOutsideFlows shows that a tag is refused only inside a flow.
INSTANTIATE_TEST_SUITE_P(
    Texts, NestingScan,
    testing::Values(
        ScanCase{"XmlAtTheLimit", Xml,
                 xmlHead + repeated("<a>", maxParseNesting - 1) + repeated("</a>", maxParseNesting - 1), true},
        ScanCase{"XmlPastTheLimit", Xml, xmlHead + repeated("<a>", maxParseNesting) + repeated("</a>", maxParseNesting),
                 false},
        ScanCase{"ManyShallowElements", Xml, xmlHead + repeated("<a>1</a>\n", 10000) + "</opencv_storage>\n", true},
        ScanCase{"ClosersInAttributes", Xml, xmlHead + repeated("<a x=\"</\">", 300), false},
        ScanCase{"ElementsInAComment", Xml, xmlHead + "<!--" + repeated("<a>", 300) + "-->\n</opencv_storage>\n", true},
        ScanCase{"BracketsInXmlText", Xml, xmlHead + "<k>" + repeated("[ # ", 300) + "</k>\n</opencv_storage>\n", true},
        ScanCase{"XmlAfterAByteOrderMark", Xml, "\xEF\xBB\xBF" + xmlHead + "</opencv_storage>\n", true},
        // The parser reads a file by its first bytes, not by its name.
        ScanCase{"YamlWhereXmlBelongs", Xml, yamlHead + "k: 1\n", false},
        ScanCase{"XmlWithoutItsHeader", Xml, "<opencv_storage>\n</opencv_storage>\n", false},
        ScanCase{"XmlWhereYamlBelongs", Yaml, xmlHead + "</opencv_storage>\n", false},
        ScanCase{"Json", Yaml, "{\"a\": 1}", false},
        ScanCase{"YamlFlowPastTheLimit", Yaml, yamlHead + "k: " + repeated("[", 300) + repeated("]", 300), false},
        ScanCase{"ManyShallowFlows", Yaml, yamlHead + "k: [" + repeated(" [ -1.5e-01, 2 ],\n  ", 10000) + "1 ]\n",
                 true},
        ScanCase{"YamlClosersInQuotes", Yaml, yamlHead + "k: " + repeated("[ \"]\", ", 300), false},
        // Quoted text, comments, flow maps and tags read brackets as text; the landmark
        // model holds none of them, and text holding them is turned away however shallow.
        ScanCase{"YamlQuotedBrackets", Yaml, yamlHead + "k: \"" + repeated("[", 300) + "\"\n", false},
        ScanCase{"YamlClosersInComments", Yaml,
                 yamlHead + "k: " + repeated("  " + repeated("[", 200) + " # " + repeated("]", 200) + "\n", 2), false},
        ScanCase{"YamlClosersInFlowMapKeys", Yaml, yamlHead + "k: " + repeated("{a]]: ", 300) + "1\n", false},
        ScanCase{"YamlClosersInTags", Yaml, yamlHead + "k: " + repeated("[ !a]] ", 300) + "1\n", false},
        ScanCase{"YamlTagOutsideFlows", Yaml, yamlHead + "k: !!opencv-matrix\n  rows: 1\n  data: [ 1 ]\n", true},
        ScanCase{"YamlIndentedPastTheLimit", Yaml, yamlHead + "k:\n" + std::string(300, ' ') + "v: 1\n", false},
        ScanCase{"YamlDashesPastTheLimit", Yaml, yamlHead + "k:\n" + repeated("- ", 150) + "1\n", false},
        ScanCase{"YamlDashesInsideALine", Yaml, yamlHead + "k: " + std::string(300, '-') + " 1\n", false},
        ScanCase{"YamlKeysOnOneLine", Yaml, yamlHead + "k: " + repeated("a: ", 300) + "1\n", false},
        ScanCase{"NulByte", Xml, xmlHead + std::string(1, '\0') + "</opencv_storage>\n", false}),
    [](const testing::TestParamInfo<ScanCase>& testCase) { return std::string(testCase.param.name); });

}  // namespace
