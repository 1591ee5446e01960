/*
 * Drives ConsoleOutput over in-memory terminals and checks which destination gets the bytes, when
 * they are flushed and which error comes back. Without a terminal the pieces go to the plain
 * writer; with one, the plain writer stays empty. The later tests make a write or a colour change
 * fail and check that the pieces accepted earlier are still shown.
 */
#include "runner/format/console/console_output.hpp"

#include <gtest/gtest.h>

#include "fake_console.hpp"

namespace {

using format_test::FakeTerminal;
using runner::console::ConsoleOutput;

TEST(ConsoleOutput, WithoutTerminalEverythingIsPlainAndHeldUntilFlush) {
    FakeTerminal plain;
    // Colour is asked for here, but with no terminal to carry it the word must arrive without
    // colour marks.
    ConsoleOutput out(plain, nullptr, true);
    ASSERT_TRUE(out.write_plain("test a ... "));
    ASSERT_TRUE(out.write_colored("ok", runner::Color::GREEN));
    EXPECT_EQ(plain.text(), "test a ... ok");
    EXPECT_EQ(plain.unflushed(), "test a ... ok");
    ASSERT_TRUE(out.flush());
    EXPECT_EQ(plain.unflushed(), "");
}

TEST(ConsoleOutput, TerminalCarriesAllBytesAndColoursOnlyWithUseColor) {
    struct Case {
        bool use_color;
        const char* shown;
    };
    // With colour off the bytes still go to the terminal, only without the marks around the word.
    for (const Case& c : {Case{true, "x [fg=1]FAILED[reset]"}, Case{false, "x FAILED"}}) {
        FakeTerminal plain;
        FakeTerminal terminal;
        ConsoleOutput out(plain, &terminal, c.use_color);
        ASSERT_TRUE(out.write_plain("x "));
        ASSERT_TRUE(out.write_colored("FAILED", runner::Color::RED));
        ASSERT_TRUE(out.flush());
        EXPECT_EQ(terminal.text(), c.shown);
        EXPECT_EQ(terminal.unflushed(), "");
        EXPECT_EQ(plain.text(), "");
    }
}

TEST(ConsoleOutput, WriteErrorIsReturnedAfterShowingWhatCameBefore) {
    FakeTerminal plain;
    // The first write takes "kept" and the second, which carries "ok", fails.
    plain.fail_at_write(2);
    ConsoleOutput out(plain, nullptr, false);
    ASSERT_TRUE(out.write_plain("kept"));
    const auto failed = out.write_colored("ok", runner::Color::GREEN);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().os_code, ENOSPC);
    EXPECT_EQ(plain.text(), "kept");
    // The test never calls flush, so an empty remainder shows that the failing call flushed "kept"
    // itself.
    EXPECT_EQ(plain.unflushed(), "");
}

TEST(ConsoleOutput, FailedColourChangeStopsBeforeTheWordAndShowsWhatCameBefore) {
    FakeTerminal plain;
    FakeTerminal terminal;
    terminal.fail_set_foreground();
    ConsoleOutput out(plain, &terminal, true);
    ASSERT_TRUE(out.write_plain("test a ... "));
    const auto failed = out.write_colored("ok", runner::Color::GREEN);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, "colour change failed");
    // The word "ok" is absent: it must not appear uncoloured after its colour change failed.
    EXPECT_EQ(terminal.text(), "test a ... ");
    EXPECT_EQ(terminal.unflushed(), "");
}

// A terminal over another writer, as the real ones are, whose colour changes fail.
class FailingColourTerminal final : public runner::TerminalWriter {
  public:
    // Keeps only a reference, so the writer passed in must outlive this terminal.
    explicit FailingColourTerminal(runner::Writer& out) : out_(out) {}
    runner::IoResult write(std::string_view bytes) override { return out_.write(bytes); }
    runner::IoResult flush() override { return out_.flush(); }
    runner::IoResult set_foreground(runner::Color) override {
        return std::unexpected(runner::IoError::other("colour change failed"));
    }
    runner::IoResult reset_colors() override { return {}; }

  private:
    runner::Writer& out_;
};

// Over a buffer, the earlier pieces go out when the error ends the event, and an error sending
// them is the one reported, as it was when every piece was written at once.
TEST(ConsoleOutput, ErrorSendingTheEarlierPiecesComesFirst) {
    for (const bool screen_fails : {false, true}) {
        FakeTerminal screen;
        if (screen_fails) {
            // The buffer holds the first piece back, so the screen's first write is the one that
            // sends it during error handling.
            screen.fail_at_write(1);
        }
        runner::BufferedWriter buffered(screen);
        FailingColourTerminal terminal(buffered);
        FakeTerminal unused;
        ConsoleOutput out(unused, &terminal, true);
        ASSERT_TRUE(out.write_plain("test a ... "));
        EXPECT_EQ(screen.text(), "");
        const auto failed = out.write_colored("ok", runner::Color::GREEN);
        ASSERT_FALSE(failed);
        // Two errors occur when the screen fails as well: the colour change, then the write of the
        // held piece. The write error must win; otherwise the colour error is returned and the
        // held piece is shown.
        if (screen_fails) {
            EXPECT_EQ(failed.error().os_code, ENOSPC);
            EXPECT_EQ(screen.text(), "");
        } else {
            EXPECT_EQ(failed.error().kind, "colour change failed");
            EXPECT_EQ(screen.text(), "test a ... ");
            EXPECT_EQ(screen.unflushed(), "");
        }
    }
}

}  // namespace
