/*
 * Checks which bytes TerminfoWriter sends for colours, resets and plain text. Most tests build a
 * small description by hand, wrap a RecordingWriter in a TerminfoWriter, and compare the recorded
 * text; one uses the installed xterm-256color entry to cover parsing and writing together. The
 * last two tests cover failures, both in expanding a capability and in the wrapped writer.
 */
#include "runner/format/terminal/terminfo_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "runner/format/terminal/terminfo_parser.hpp"
#include "terminal_test_support.hpp"

namespace {

using runner::terminfo::TerminfoDescription;
using runner::terminfo::TerminfoWriter;
using terminal_test::RecordingWriter;

// Without a colour count the key is left out entirely, which is a different case from a stored
// count of 0.
TerminfoDescription description(std::map<std::string, std::string, std::less<>> strings,
                                std::optional<int> colors) {
    TerminfoDescription d;
    d.strings = std::move(strings);
    if (colors) {
        d.numbers["colors"] = *colors;
    }
    return d;
}

// The visible markers show which capability was used and with which parameter: setaf with colour 7
// expands to <f7>.
const std::map<std::string, std::string, std::less<>> COLOUR_STRINGS = {
    {"setaf", "<f%p1%d>"}, {"setab", "<b%p1%d>"}, {"sgr0", "<sgr0>"}};

TEST(TerminfoWriter, ColourCountNeedsBothSetafAndSetab) {
    RecordingWriter out;
    EXPECT_EQ(TerminfoWriter(out, description(COLOUR_STRINGS, 8)).color_count(), 8u);
    EXPECT_EQ(TerminfoWriter(out, description(COLOUR_STRINGS, std::nullopt)).color_count(), 0u);
    // sgr0 and the count of 8 are kept, so the missing setab alone brings the result down to 0.
    EXPECT_EQ(TerminfoWriter(out, description({{"setaf", "f"}, {"sgr0", "r"}}, 8)).color_count(),
              0u);
    EXPECT_EQ(TerminfoWriter(out, description({{"setab", "b"}, {"sgr0", "r"}}, 8)).color_count(),
              0u);
}

TEST(TerminfoWriter, SetForeground) {
    struct Case {
        int colors;
        unsigned color;
        const char* written;
    };
    // A colour below the count is written as it is. One from 8 to 15 that does not fit is lowered
    // by 8 and tried again: with 8 colours, 9 becomes 1, while with 16 colours it stays 9. What
    // still does not fit is dropped, such as 3 with 2 colours, or 9 with 0 colours.
    const Case cases[] = {
        {8, 1, "<f1>"},       {8, 7, "<f7>"},  {8, 9, "<f1>"},    {8, 15, "<f7>"},
        {8, 16, ""},          {16, 9, "<f9>"}, {16, 15, "<f15>"}, {256, 14, "<f14>"},
        {256, 200, "<f200>"}, {256, 256, ""},  {0, 1, ""},        {0, 9, ""},
        {2, 1, "<f1>"},       {2, 9, "<f1>"},  {2, 3, ""},
    };
    for (const auto& c : cases) {
        RecordingWriter out;
        TerminfoWriter writer(out, description(COLOUR_STRINGS, c.colors));
        // A dropped colour still counts as success; only the empty output shows that nothing was
        // sent.
        ASSERT_TRUE(writer.set_foreground(runner::Color{c.color}).has_value());
        EXPECT_EQ(out.text, c.written) << c.colors << " colours, colour " << c.color;
    }
}

TEST(TerminfoWriter, ResetUsesTheFirstOfSgr0SgrOp) {
    struct Case {
        std::map<std::string, std::string, std::less<>> strings;
        const char* written;
    };
    // The second row reaches the text <sgr0> by another route: sgr is expanded with a first
    // parameter of 0. With none of the three strings, the reset succeeds and writes nothing.
    const Case cases[] = {
        {{{"sgr0", "<sgr0>"}, {"sgr", "<sgr>"}, {"op", "<op>"}}, "<sgr0>"},
        {{{"sgr", "<sgr%p1%d>"}, {"op", "<op>"}}, "<sgr0>"},
        {{{"op", "<op>"}}, "<op>"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        RecordingWriter out;
        TerminfoWriter writer(out, description(c.strings, 8));
        ASSERT_TRUE(writer.reset_colors().has_value());
        EXPECT_EQ(out.text, c.written);
    }
}

TEST(TerminfoWriter, RealXtermBytes) {
    const char* path = "/lib/terminfo/x/xterm-256color";
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "no xterm-256color";
    }
    auto parsed = runner::terminfo::parse_terminfo(terminal_test::read_file(path));
    ASSERT_TRUE(parsed.has_value());
    RecordingWriter out;
    TerminfoWriter writer(out, std::move(*parsed));
    ASSERT_TRUE(writer.set_foreground(runner::Color::GREEN).has_value());
    ASSERT_TRUE(writer.write("ok").has_value());
    ASSERT_TRUE(writer.reset_colors().has_value());
    ASSERT_TRUE(writer.set_foreground(runner::bright(runner::Color::RED)).has_value());
    ASSERT_TRUE(writer.set_foreground(runner::Color{196}).has_value());
    // The three branches of setaf appear in turn: green is 2 and gives 32, bright red is 9 and
    // gives 91, and 196 takes the 38;5 form. The reset sits between the text and the second
    // colour.
    EXPECT_EQ(out.text, "\x1b[32mok\x1b(B\x1b[m\x1b[91m\x1b[38;5;196m");
}

TEST(TerminfoWriter, ExpansionFailureIsAnOutputErrorAndWritesNothing) {
    RecordingWriter out;
    // Both strings fail while being expanded: %s finds a number where it needs a string, and %+
    // finds an empty stack. The count of 8 and the presence of setab keep the colour from being
    // dropped before expansion is tried.
    TerminfoWriter writer(out,
                          description({{"setaf", "%p1%s"}, {"setab", "b"}, {"sgr0", "%+"}}, 8));
    const auto colour = writer.set_foreground(runner::Color::GREEN);
    ASSERT_FALSE(colour.has_value());
    EXPECT_TRUE(colour.error().kind.starts_with("Other"));
    EXPECT_FALSE(writer.reset_colors().has_value());
    EXPECT_EQ(out.text, "");
}

TEST(TerminfoWriter, PassesWritesFlushesAndTheirErrorsThrough) {
    RecordingWriter out;
    TerminfoWriter writer(out, description(COLOUR_STRINGS, 8));
    ASSERT_TRUE(writer.write("a").has_value());
    ASSERT_TRUE(writer.flush().has_value());
    EXPECT_EQ(out.events, (std::vector<std::string>{"write:a", "flush"}));
    // Switched on only after the successful events have been compared. From here the same error
    // kind must come back from plain text, a colour and a reset alike.
    out.fail_writes = true;
    EXPECT_EQ(writer.write("b").error().kind, "BrokenPipe");
    EXPECT_EQ(writer.set_foreground(runner::Color::RED).error().kind, "BrokenPipe");
    EXPECT_EQ(writer.reset_colors().error().kind, "BrokenPipe");
}

}  // namespace
