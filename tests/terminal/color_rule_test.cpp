/*
 * Checks which pipe names count as a terminal's, and when colour is switched on for a given
 * choice, capture setting and descriptor. A plain pipe serves as the descriptor that is no
 * terminal, and a pseudo-terminal pair as the one that is. The automatic choice is tried on both,
 * and its terminal half is skipped where no pair can be opened.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "runner/format/terminal/color_rule.hpp"
#include "runner/format/terminal/console/pipe_name.hpp"

namespace {

using runner::ColorChoice;

// The rows pin a case-sensitive rule: the name starts with "msys-" or "cygwin-" and has "-pty"
// somewhere after it. What follows "-pty" is free, so "-ptyish" counts, and the middle may be
// empty, as in "msys--pty".
TEST(TerminalPipeName, Table) {
    const struct {
        const char* name;
        bool terminal;
    } cases[] = {
        {"msys-1888ae32e00d56aa-pty0-to-master", true},
        {"cygwin-e022582115c10879-pty3-from-master", true},
        {"msys--pty", true},
        {"msys-1888ae32e00d56aa-pipe-0x12", false},
        {"cygwin-1234-ptyish", true},
        {"mingw-1234-pty0", false},
        {"xmsys-1234-pty0", false},
        {"msys", false},
        {"-pty", false},
        {"MSYS-1234-pty0", false},
        {"msys-1234-PTY0", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runner::is_terminal_pipe_name(c.name), c.terminal) << c.name;
    }
}

// A pseudo-terminal pair; the secondary side is what a program sees as its terminal.
class PseudoTerminal {
  public:
    PseudoTerminal() {
        primary_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (primary_ >= 0 && ::grantpt(primary_) == 0 && ::unlockpt(primary_) == 0) {
            // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal.
            // If any step fails, `secondary_` stays -1.
            secondary_ = ::open(::ptsname(primary_), O_RDWR | O_NOCTTY);
        }
    }
    ~PseudoTerminal() {
        if (secondary_ >= 0) {
            ::close(secondary_);
        }
        if (primary_ >= 0) {
            ::close(primary_);
        }
    }
    // Negative when no terminal could be opened. The object keeps ownership, so the descriptor is
    // valid only while it lives.
    int secondary() const { return secondary_; }

  private:
    int primary_ = -1;
    int secondary_ = -1;
};

TEST(ColorEnabled, AlwaysAndNeverIgnoreEverythingElse) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    for (const bool capture : {true, false}) {
        EXPECT_TRUE(runner::color_enabled(ColorChoice::always, capture, pipe_fds[1]));
        EXPECT_FALSE(runner::color_enabled(ColorChoice::never, capture, pipe_fds[1]));
    }
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
}

TEST(ColorEnabled, AutoNeedsCaptureAndATerminal) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    EXPECT_FALSE(runner::color_enabled(ColorChoice::auto_detect, true, pipe_fds[1]));
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    // A descriptor that is not open must give no colour, just like the pipe.
    EXPECT_FALSE(runner::color_enabled(ColorChoice::auto_detect, true, -1));

    PseudoTerminal terminal;
    if (terminal.secondary() < 0) {
        GTEST_SKIP() << "no pseudo-terminal available";
    }
    EXPECT_TRUE(runner::color_enabled(ColorChoice::never, true, terminal.secondary()) == false);
    // Differs from the pipe case above only in the descriptor, and from the next line only in
    // capture, so each condition is shown to matter by itself.
    EXPECT_TRUE(runner::color_enabled(ColorChoice::auto_detect, true, terminal.secondary()));
    EXPECT_FALSE(runner::color_enabled(ColorChoice::auto_detect, false, terminal.secondary()));
}

}  // namespace
