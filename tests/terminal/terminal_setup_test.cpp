/*
 * Tests which terminal writer is chosen from the environment and an optional console. A
 * description found through TERM wins; failing that, MSYSCON can select a built-in mintty
 * description, and a console, if one is passed, serves when no description is found. When nothing
 * applies the result is null. Most checks write one coloured word and compare the bytes, and the
 * console test looks at the concrete class of the writer instead.
 */
#include "runner/format/terminal/terminal_setup.hpp"

#include <gtest/gtest.h>

#include "runner/format/terminal/console/console_writer.hpp"
#include "runner/format/terminal/mintty_description.hpp"
#include "runner/format/terminal/terminfo_writer.hpp"
#include "terminal_test_support.hpp"
#include "tests/support/fake_environment.hpp"

namespace {

using fakes::FakeEnvironment;
using terminal_test::RecordingWriter;
using terminal_test::TempDir;

// A console on which each call succeeds. Its mode is 0, which still counts as a console because a
// value is present.
class SimpleConsole final : public runner::ConsoleApi {
  public:
    std::optional<Handle> std_output_handle() override { return 1; }
    std::optional<std::uint16_t> screen_buffer_attributes(Handle) override { return 0x07; }
    bool set_text_attribute(Handle, std::uint16_t) override { return true; }
    std::optional<std::uint32_t> console_mode(Handle) override { return 0; }
};

// What a writer puts into the stream for one coloured word.
std::string coloured_word(runner::TerminalWriter& writer, RecordingWriter& out) {
    EXPECT_TRUE(writer.set_foreground(runner::Color::GREEN).has_value());
    EXPECT_TRUE(writer.write("ok").has_value());
    EXPECT_TRUE(writer.reset_colors().has_value());
    // This is all text recorded so far, so each use needs a fresh RecordingWriter.
    return out.text;
}

TEST(TerminalChoice, DescriptionFromTerm) {
    TempDir dir;
    terminal_test::compile_description(
        dir.path(), "probe|probe,\n\tcolors#8, setaf=<%p1%d>, setab=[%p1%d], sgr0=</>,\n");
    RecordingWriter out;
    SimpleConsole console;
    const FakeEnvironment env{{"TERM", "probe"}, {"TERMINFO", dir.path()}};
    const auto writer = runner::choose_terminal(out, env, &console);
    ASSERT_NE(writer, nullptr);
    // Green is colour 2, so setaf expands to <2>, and the reset sends sgr0. A usable console was
    // offered too, yet the description was taken.
    EXPECT_EQ(coloured_word(*writer, out), "<2>ok</>");
}

TEST(TerminalChoice, MinttyFallback) {
    TempDir empty;
    RecordingWriter out;
    // Pointing TERMINFO_DIRS at an empty directory keeps the system's descriptions out of the
    // search, so the lookup is sure to fail.
    const FakeEnvironment env{
        {"TERM", "no-such-terminal"}, {"TERMINFO_DIRS", empty.path()}, {"MSYSCON", "mintty.exe"}};
    const auto writer = runner::setup_terminal(out, env);
    ASSERT_NE(writer, nullptr);
    // The built-in setaf turns green (2) into 32.
    EXPECT_EQ(coloured_word(*writer, out), "\x1b[32mok\x1b[0m");
    const auto mintty = runner::mintty_description();
    EXPECT_EQ(runner::terminfo::TerminfoWriter(out, mintty).color_count(), 8u);
    EXPECT_EQ(*mintty.string("bold"), "\x1b[1m");
    EXPECT_EQ(*mintty.string("setab"), "\x1b[4%p1%dm");
}

// A description that is found wins over the mintty fallback.
TEST(TerminalChoice, DescriptionBeatsMinttyFallback) {
    TempDir dir;
    terminal_test::compile_description(
        dir.path(), "probe|probe,\n\tcolors#8, setaf=<%p1%d>, setab=[%p1%d], sgr0=</>,\n");
    RecordingWriter out;
    const FakeEnvironment env{
        {"TERM", "probe"}, {"TERMINFO", dir.path()}, {"MSYSCON", "mintty.exe"}};
    const auto writer = runner::setup_terminal(out, env);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(coloured_word(*writer, out), "<2>ok</>");
}

TEST(TerminalChoice, PlainBytesWithoutAnyChoice) {
    TempDir empty;
    RecordingWriter out;
    const struct {
        const char* what;
        FakeEnvironment env;
    } cases[] = {
        {"no TERM", FakeEnvironment{{"MSYSCON", "mintty.exe"}}},
        {"unknown TERM", FakeEnvironment{{"TERM", "no-such"}, {"TERMINFO_DIRS", empty.path()}}},
        {"other MSYSCON",
         FakeEnvironment{
             {"TERM", "no-such"}, {"TERMINFO_DIRS", empty.path()}, {"MSYSCON", "sh.exe"}}},
        {"empty TERM", FakeEnvironment{{"TERM", ""}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runner::setup_terminal(out, c.env), nullptr) << c.what;
        // A null console pointer means that there is no console to fall back on.
        EXPECT_EQ(runner::choose_terminal(out, c.env, nullptr), nullptr) << c.what;
    }
}

TEST(TerminalChoice, ConsoleOnlyWhenNoDescriptionIsFound) {
    TempDir empty;
    RecordingWriter out;
    SimpleConsole console;
    const FakeEnvironment unknown{{"TERM", "no-such"}, {"TERMINFO_DIRS", empty.path()}};
    // The null pointer stands for an environment without any variables. The cast gives both list
    // elements the same type, without which the loop would not compile.
    for (const FakeEnvironment* env : {&unknown, static_cast<const FakeEnvironment*>(nullptr)}) {
        const FakeEnvironment none;
        const auto writer = runner::choose_terminal(out, env ? *env : none, &console);
        ASSERT_NE(writer, nullptr);
        // The cast gives null for any other kind of writer, so this checks the class that was
        // chosen.
        EXPECT_NE(dynamic_cast<runner::ConsoleWriter*>(writer.get()), nullptr);
    }
    // Needs an installed xterm description, so this part is left out where there is none.
    if (std::filesystem::exists("/lib/terminfo/x/xterm")) {
        const auto writer =
            runner::choose_terminal(out, FakeEnvironment{{"TERM", "xterm"}}, &console);
        EXPECT_NE(dynamic_cast<runner::terminfo::TerminfoWriter*>(writer.get()), nullptr);
    }
}

}  // namespace
