/*
 * Checks the text helpers behind the JUnit report one by one: as_cdata for output,
 * escape_attribute for attribute values, xml_chars for characters XML cannot hold, and case_names
 * for splitting a test name into class and test. The first three are tables of input and expected
 * bytes that share TextCase; the last runs over test kinds, with a separate test for an explicit
 * class length.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "descriptors.hpp"
#include "printed_bytes.hpp"
#include "runner/format/junit/cdata.hpp"
#include "runner/format/junit/junit_names.hpp"
#include "runner/format/junit/xml_attribute.hpp"
#include "runner/format/junit/xml_chars.hpp"

namespace {

using runner::TestKind;

struct TextCase {
    std::string input;
    std::string expected;
};

// The input names the case in test names and failures.
void PrintTo(const TextCase& c, std::ostream* out) {
    *out << json_junit_test::printed_bytes(c.input);
}

class Cdata : public ::testing::TestWithParam<TextCase> {};

TEST_P(Cdata, TransformsOutputIntoOneLineOfSections) {
    EXPECT_EQ(runner::junit::as_cdata(GetParam().input), GetParam().expected);
}

// Each run of line feeds is written as character references between two sections, which keeps the
// result on one line. A "]]>" in the output is cut after its brackets, so "end]]>here" becomes
// sections holding "end]]" and ">here"; "<?" is cut between its two characters in the same way.
INSTANTIATE_TEST_SUITE_P(
    Outputs, Cdata,
    ::testing::Values(
        TextCase{"", "<![CDATA[]]>"}, TextCase{"x", "<![CDATA[x]]>"},
        TextCase{"x\ny", "<![CDATA[x]]>&#xA;<![CDATA[y]]>"},
        TextCase{"\n\n", "<![CDATA[]]>&#xA;&#xA;<![CDATA[]]>"},
        TextCase{"a\n\n\nb", "<![CDATA[a]]>&#xA;&#xA;&#xA;<![CDATA[b]]>"},
        TextCase{"end]]>here", "<![CDATA[end]]]]><![CDATA[>here]]>"},
        TextCase{"<?xml?>", "<![CDATA[<]]><![CDATA[?xml?>]]>"},
        TextCase{"]]>\n<?", "<![CDATA[]]]]><![CDATA[>]]>&#xA;<![CDATA[<]]><![CDATA[?]]>"},
        // Output of its own that ends a line in "<![CDATA[" keeps that text and the line feed.
        TextCase{"a<![CDATA[\nb", "<![CDATA[a<![CDATA[]]>&#xA;<![CDATA[b]]>"},
        TextCase{"bad \xff byte", "<![CDATA[bad \xef\xbf\xbd byte]]>"},
        TextCase{"\x1b[1mbold", "<![CDATA[\xef\xbf\xbd[1mbold]]>"},
        TextCase{"\x1b[1mbold", "<![CDATA[\xef\xbf\xbd[1mbold]]>"},
        TextCase{"caf\xc3\xa9", "<![CDATA[caf\xc3\xa9]]>"}));

class XmlAttribute : public ::testing::TestWithParam<TextCase> {};

TEST_P(XmlAttribute, EscapesAmpersandLessThanQuoteAndLineFeed) {
    EXPECT_EQ(runner::junit::escape_attribute(GetParam().input), GetParam().expected);
}

// Text that already looks escaped is escaped again, so "&amp;" gains a second "amp;" and reads
// back as typed. Tabs and carriage returns pass through unchanged, unlike line feeds.
INSTANTIATE_TEST_SUITE_P(
    Values, XmlAttribute,
    ::testing::Values(TextCase{"plain_name", "plain_name"},
                      TextCase{"a & b < c", "a &amp; b &lt; c"},
                      TextCase{"say \"x\"\nthen", "say &quot;x&quot;&#xA;then"},
                      TextCase{"> ' \t \r", "> ' \t \r"}, TextCase{"&amp;", "&amp;amp;"},
                      TextCase{"bell\x07 \xff", "bell\xef\xbf\xbd \xef\xbf\xbd"}));

const std::string REPLACEMENT = "\xef\xbf\xbd";

class XmlChars : public ::testing::TestWithParam<TextCase> {};

TEST_P(XmlChars, ReplacesWhatXmlCannotCarry) {
    EXPECT_EQ(runner::junit::xml_chars(GetParam().input), GetParam().expected);
}

// The control characters need an explicit length of 6, as a plain literal would end at its leading
// zero byte. A sequence cut short, e2 82, gives one replacement, while the encoded surrogate ed a0
// 80 gives one for each of its three bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlChars,
    ::testing::Values(TextCase{"tab\tlf\ncr\r", "tab\tlf\ncr\r"},
                      TextCase{std::string("\0\x01\x08\x0b\x0c\x1f", 6),
                               REPLACEMENT + REPLACEMENT + REPLACEMENT + REPLACEMENT + REPLACEMENT +
                                   REPLACEMENT},
                      TextCase{"\x7f \xc2\x85", "\x7f \xc2\x85"},
                      // U+FFFE and U+FFFF are not characters; U+FFFD and U+10FFFF are.
                      TextCase{"\xef\xbf\xbe\xef\xbf\xbf", REPLACEMENT + REPLACEMENT},
                      TextCase{"\xef\xbf\xbd\xf4\x8f\xbf\xbf", "\xef\xbf\xbd\xf4\x8f\xbf\xbf"},
                      TextCase{"cut \xe2\x82", "cut " + REPLACEMENT},
                      TextCase{"\xed\xa0\x80", REPLACEMENT + REPLACEMENT + REPLACEMENT}));

struct NamesCase {
    TestKind kind;
    const char* name;
    const char* class_name;
    const char* test_name;
};

void PrintTo(const NamesCase& c, std::ostream* out) {
    *out << c.name << " as " << c.class_name;
}

class CaseNames : public ::testing::TestWithParam<NamesCase> {};

TEST_P(CaseNames, FollowTheTestKind) {
    const NamesCase& c = GetParam();
    const auto names = runner::junit::case_names(json_junit_test::make_test(c.name, c.kind));
    EXPECT_EQ(names.class_name, c.class_name);
    EXPECT_EQ(names.test_name, c.test_name);
}

// Unit names split at the last "::", so "a::::b" gives "a::" and "b", and a name without one gets
// the class "crate". Documentation examples split at the dash between spaces, with outer spaces
// trimmed.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CaseNames,
    ::testing::Values(
        NamesCase{TestKind::integration, "repo::upsert", "integration", "repo::upsert"},
        NamesCase{TestKind::unit, "upsert", "crate", "upsert"},
        NamesCase{TestKind::unit, "db::repo::upsert", "db::repo", "upsert"},
        NamesCase{TestKind::unit, "a::::b", "a::", "b"},
        NamesCase{TestKind::documentation_example, "src/lib.md - Repository::new (line 12)",
                  "src/lib.md", "Repository::new (line 12)"},
        NamesCase{TestKind::documentation_example, "  doc.md  -  item ", "doc.md", "item"},
        NamesCase{TestKind::other, "db::x - y", "unknown", "db::x - y"}));

// A layer's own split, GoogleTest's suite and test, whatever the kind.
TEST(CaseNames, FollowALayersOwnClass) {
    runner::TestDescriptor test = json_junit_test::make_test("Inst/Suite.Walk/0", TestKind::unit);
    // "Inst/Suite" is 10 characters long; the separator after it is skipped and the rest is the
    // test name. A set length takes precedence over the "::" split of unit tests.
    test.junit_class_length = 10;
    const auto names = runner::junit::case_names(test);
    EXPECT_EQ(names.class_name, "Inst/Suite");
    EXPECT_EQ(names.test_name, "Walk/0");
    test.name = "a::b.c";
    test.junit_class_length = 4;
    EXPECT_EQ(runner::junit::case_names(test).class_name, "a::b");
    EXPECT_EQ(runner::junit::case_names(test).test_name, "c");
}

}  // namespace
