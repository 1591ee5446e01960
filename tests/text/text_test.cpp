/*
 * Checks the text helpers against tables of exact results: UTF-8 validation with lossy decoding,
 * decimal forms of doubles, durations in seconds, and quoted text. Validity and decoding are
 * tested on the same inputs, so valid text must come back unchanged and invalid text must gain
 * replacement characters.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/utf8.hpp"
#include "runner/text/text_forms.hpp"

namespace {

using namespace std::string_literals;

struct Utf8Case {
    std::string bytes;
    bool valid;
    std::string lossy;
};

const std::string FFFD = "\xEF\xBF\xBD";

TEST(Utf8, ValidityAndLossyDecoding) {
    // A truncated but so far correct sequence, such as E2 82, collapses into one U+FFFD. Bytes
    // that cannot start or continue a sequence are replaced one by one, so ED A0 80 gives three.
    // The s suffix on the last row keeps the text after the embedded NUL.
    const Utf8Case cases[] = {
        {"", true, ""},
        {"plain ascii\n", true, "plain ascii\n"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"a\xFFz", false, "a" + FFFD + "z"},
        {"\xC0\xAF", false, FFFD + FFFD},                        // overlong
        {"\xED\xA0\x80", false, FFFD + FFFD + FFFD},             // surrogate
        {"\xF4\x90\x80\x80", false, FFFD + FFFD + FFFD + FFFD},  // above U+10FFFF
        {"\xE2\x82", false, FFFD},                               // truncated at the end: one U+FFFD
        {"\xE2\x82z", false, FFFD + "z"},
        {"\xF0\x9F\x98", false, FFFD},
        {"\x80\x80", false, FFFD + FFFD},
        {"nul\0byte"s, true, "nul\0byte"s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::is_valid_utf8(c.bytes), c.valid) << c.bytes;
        EXPECT_EQ(platform::decode_utf8_lossy(c.bytes), c.lossy) << c.bytes;
    }
}

TEST(TextForms, ShortestDecimalHasNoExponent) {
    const std::pair<double, std::string> cases[] = {
        {2.0, "2"},
        {0.0, "0"},
        {0.5, "0.5"},
        {0.0015, "0.0015"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e-7, "0.0000001"},
        {1.5e21, "1500000000000000000000"},
        {123.456, "123.456"},
        {-0.25, "-0.25"},
        {-3.0, "-3"},
        {5e-324, "0." + std::string(323, '0') + "5"},
        {1e300, "1" + std::string(300, '0')},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(runner::shortest_decimal(value), text);
    }
    // The largest double and the smallest normal one would be unwieldy to spell out, so these are
    // checked by reading the text back and requiring the identical value.
    for (const double value : {1.7976931348623157e308, 2.2250738585072014e-308, 0.1 + 0.7}) {
        const std::string text = runner::shortest_decimal(value);
        EXPECT_EQ(text.find('e'), std::string::npos) << text;
        EXPECT_EQ(std::stod(text), value) << text;
    }
}

TEST(TextForms, DurationsInSeconds) {
    using std::chrono::nanoseconds;
    EXPECT_DOUBLE_EQ(runner::to_seconds(nanoseconds(1'500'000)), 0.0015);
    EXPECT_EQ(runner::shortest_decimal(runner::to_seconds(nanoseconds(2'000'000'000))), "2");
    EXPECT_EQ(runner::seconds_with_decimals(nanoseconds(4'400'000), 3), "0.004s");
    // Decimals are rounded, not cut off: 19,999,999 ns is 0.019999999 s and shows as 0.02, while
    // 4.4 ms above falls to 0.004.
    EXPECT_EQ(runner::seconds_with_decimals(nanoseconds(19'999'999), 2), "0.02s");
    EXPECT_EQ(runner::seconds_with_decimals(nanoseconds(61'000'000'000), 3), "61.000s");
}

TEST(TextForms, QuotedTextEscapes) {
    EXPECT_EQ(runner::quote_text("plain"), "\"plain\"");
    EXPECT_EQ(runner::quote_text("say \"hi\"\\\n\t\r"), R"("say \"hi\"\\\n\t\r")");
    // Control characters without a short escape are written as their hexadecimal code in braces,
    // while the valid non-ASCII text below passes through unescaped.
    EXPECT_EQ(runner::quote_text("\x1b\x7f"), R"("\u{1b}\u{7f}")");
    EXPECT_EQ(runner::quote_text("caf\xC3\xA9"), "\"caf\xC3\xA9\"");
}

}  // namespace
