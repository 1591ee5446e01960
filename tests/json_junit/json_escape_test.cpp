/*
 * Checks the JSON string escapes byte by byte: a table of inputs with their exact output, then a
 * loop over the control bytes for the general rule that none passes unescaped.
 */
#include "runner/format/json/json_escape.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "printed_bytes.hpp"

namespace {

// append_escaped adds to the string it is given, so starting from an empty one leaves just the
// escaped text.
std::string escaped(std::string_view text) {
    std::string out;
    runner::json::append_escaped(out, text);
    return out;
}

struct EscapeCase {
    std::string input;
    std::string expected;
};

// The input names the case in test names and failures.
void PrintTo(const EscapeCase& c, std::ostream* out) {
    *out << json_junit_test::printed_bytes(c.input);
}

class JsonEscape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(JsonEscape, WritesEachByteByTheTable) {
    EXPECT_EQ(escaped(GetParam().input), GetParam().expected);
}

// The null byte is built with a length, because a bare literal would end at it and give an empty
// input. 0x7f is escaped too, though the loop over control bytes stops before it.
INSTANTIATE_TEST_SUITE_P(
    Bytes, JsonEscape,
    ::testing::Values(EscapeCase{"plain text", "plain text"},
                      EscapeCase{"say \"hi\"", "say \\\"hi\\\""},
                      EscapeCase{"C:\\dir\\file", "C:\\\\dir\\\\file"},
                      EscapeCase{"\b\t\n\f\r", "\\b\\t\\n\\f\\r"},
                      EscapeCase{std::string("\0", 1), "\\u0000"},
                      EscapeCase{"\x01\x0b\x0e\x1b\x1f", "\\u0001\\u000b\\u000e\\u001b\\u001f"},
                      EscapeCase{"\x7f", "\\u007f"}, EscapeCase{" ~/", " ~/"},
                      // Bytes from 0x80 up pass unchanged, valid UTF-8 or not.
                      EscapeCase{"gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x93\xa6",
                                 "gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x93\xa6"},
                      EscapeCase{"\x80\xff", "\x80\xff"}, EscapeCase{"", ""}));

TEST(JsonEscape, EveryControlByteHasAnEscape) {
    for (int byte = 0; byte < 0x20; ++byte) {
        const std::string out = escaped(std::string(1, static_cast<char>(byte)));
        // Asserts the size first, so that out[0] is not read from an empty string.
        ASSERT_GE(out.size(), 2u) << byte;
        EXPECT_EQ(out[0], '\\') << byte;
    }
}

}  // namespace
