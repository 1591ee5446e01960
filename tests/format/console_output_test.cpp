#include "runner/format/console/console_output.hpp"

#include <gtest/gtest.h>

#include "fake_console.hpp"

namespace {

using format_test::FakeTerminal;
using runner::console::ConsoleOutput;

TEST(ConsoleOutput, WithoutTerminalEverythingIsPlainAndFlushed) {
    FakeTerminal plain;
    ConsoleOutput out(plain, nullptr, true);
    ASSERT_TRUE(out.write_plain("test a ... "));
    ASSERT_TRUE(out.write_colored("ok", runner::Color::GREEN));
    EXPECT_EQ(plain.text(), "test a ... ok");
    EXPECT_EQ(plain.unflushed(), "");
}

TEST(ConsoleOutput, TerminalCarriesAllBytesAndColoursOnlyWithUseColor) {
    struct Case {
        bool use_color;
        const char* shown;
    };
    for (const Case& c : {Case{true, "x [fg=1]FAILED[reset]"}, Case{false, "x FAILED"}}) {
        FakeTerminal plain;
        FakeTerminal terminal;
        ConsoleOutput out(plain, &terminal, c.use_color);
        ASSERT_TRUE(out.write_plain("x "));
        ASSERT_TRUE(out.write_colored("FAILED", runner::Color::RED));
        EXPECT_EQ(terminal.text(), c.shown);
        EXPECT_EQ(terminal.unflushed(), "");
        EXPECT_EQ(plain.text(), "");
    }
}

TEST(ConsoleOutput, WriteErrorIsReturned) {
    FakeTerminal plain;
    plain.fail_at_write(2);
    ConsoleOutput out(plain, nullptr, false);
    ASSERT_TRUE(out.write_plain("kept"));
    const auto failed = out.write_colored("ok", runner::Color::GREEN);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().os_code, ENOSPC);
    EXPECT_EQ(plain.text(), "kept");
}

TEST(ConsoleOutput, FailedColourChangeStopsBeforeTheWord) {
    FakeTerminal plain;
    FakeTerminal terminal;
    terminal.fail_set_foreground();
    ConsoleOutput out(plain, &terminal, true);
    const auto failed = out.write_colored("ok", runner::Color::GREEN);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, "colour change failed");
    EXPECT_EQ(terminal.text(), "");
}

}  // namespace
