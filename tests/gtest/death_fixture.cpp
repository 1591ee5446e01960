// Death tests of every form, passing and failing, built both against the runner's layer and
// against GoogleTest: the script compares the two programs' messages. Each death assertion
// stands on a line of its own, as GoogleTest's need.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

[[noreturn]] void exit_saying(int status) {
    std::fprintf(stderr, "exiting with %d\nlast words\n", status);
    std::exit(status);
}

[[noreturn]] void abort_saying() {
    std::fputs("aborting now\n", stderr);
    std::abort();
}

void complain_and_live() {
    std::fputs("complaining\n", stderr);
}

void write_markers() {
    std::puts("child stdout marker");
    std::fputs("child stderr marker\n", stderr);
}

}  // namespace

TEST(DeathPasses, EveryForm) {
    // Accepted and ignored by the layer, whose children always run the test from its start.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(abort_saying(), "aborting");
    EXPECT_DEATH(exit_saying(2), "with [0-9]+");
    EXPECT_EXIT(exit_saying(3), ::testing::ExitedWithCode(3), "^exiting with 3\nlast words\n$");
    EXPECT_EXIT(abort_saying(), ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_EXIT(std::raise(SIGTERM), ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EXIT(std::raise(SIGSEGV), ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_DEATH_IF_SUPPORTED(abort_saying(), "now.$");
    ASSERT_DEATH_IF_SUPPORTED(exit_saying(1), "last words") << "not shown";
    ASSERT_DEATH(abort_saying(), "");
    ASSERT_EXIT(exit_saying(0), ::testing::ExitedWithCode(0), "exiting");
}

TEST(DeathPasses, OneStatementInALoop) {
    for (int status = 1; status <= 3; ++status) {
        EXPECT_EXIT(exit_saying(status), ::testing::ExitedWithCode(status),
                    "with " + std::to_string(status));
    }
}

TEST(DeathFails, StatementLives) {
    EXPECT_DEATH(complain_and_live(), "complaining") << "the statement should have died";
    EXPECT_DEATH((void)0, "");
}

TEST(DeathFails, ExitZeroIsNoDeath) {
    EXPECT_DEATH(exit_saying(0), "");
}

TEST(DeathFails, WrongStatus) {
    EXPECT_EXIT(exit_saying(2), ::testing::ExitedWithCode(3), "exiting");
    EXPECT_EXIT(abort_saying(), ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EXIT(abort_saying(), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(exit_saying(6), ::testing::KilledBySignal(SIGABRT), "") << "status " << 6;
    EXPECT_EXIT(std::raise(SIGKILL), ::testing::KilledBySignal(SIGTERM), "");
}

TEST(DeathFails, OutputDoesNotMatch) {
    EXPECT_DEATH(exit_saying(1), "^last");
    EXPECT_DEATH(exit_saying(1), "words$");
    EXPECT_DEATH(abort_saying(), "a\\|b \"quoted\"");
    EXPECT_EXIT(std::raise(SIGTERM), ::testing::KilledBySignal(SIGTERM), "anything");
}

// Built without exceptions too, where a statement cannot throw.
#ifdef __cpp_exceptions
TEST(DeathFails, StatementThrows) {
    EXPECT_DEATH(throw std::runtime_error("out of range"), "");
    EXPECT_DEATH(throw 42, "");
}
#endif

TEST(DeathFails, StatementReturns) {
    EXPECT_DEATH(return, "");
    ADD_FAILURE() << "the test goes on after the statement's return";
}

TEST(DeathFails, AssertReturnsFromTheTest) {
    ASSERT_DEATH(complain_and_live(), "") << "so the test ends here";
    ADD_FAILURE() << "not reached";
}

TEST(DeathFails, AssertExitReturnsFromTheTest) {
    ASSERT_EXIT(exit_saying(4), ::testing::ExitedWithCode(5), "");
    ADD_FAILURE() << "not reached";
}

// The child runs the test from its start: what came before the chosen statement is in its
// output, and the death statements before it are not run again.
TEST(DeathFails, SecondOfThree) {
    std::fputs("the test began\n", stderr);
    EXPECT_DEATH(exit_saying(1), "exiting");
    EXPECT_DEATH(complain_and_live(), "never");
    EXPECT_DEATH(exit_saying(5), "^the test began\nexiting with 5\n");
}

class DeathInFixture : public ::testing::Test {
  protected:
    void SetUp() override { std::fputs("set up\n", stderr); }
};

TEST_F(DeathInFixture, SetUpRunsInTheChild) {
    EXPECT_DEATH(abort_saying(), "^set up\naborting now\n$");
    EXPECT_EXIT(exit_saying(0), ::testing::ExitedWithCode(1), "");
}

// What a child writes stays in the child: the parent's report and files never show it.
TEST(DeathQuiet, ChildOutputStaysInTheChild) {
    EXPECT_EXIT((write_markers(), std::exit(7)), ::testing::ExitedWithCode(7), "stderr marker");
    EXPECT_DEATH(write_markers(), "");
}

// regcomp refuses the pattern: a failure of its own, and the statement's output matches nothing.
TEST(DeathPattern, Invalid) {
    EXPECT_DEATH(exit_saying(1), "(unclosed");
}

// A test that takes another path in the child, where it runs alone, never reaches the statement
// there; nor does one that fails before it. Neither is a death.
bool earlier_test_ran = false;

TEST(DeathReach, EarlierTest) {
    earlier_test_ran = true;
}

TEST(DeathReach, ChildTakesAnotherPath) {
    std::fputs("before the statement\n", stderr);
    if (earlier_test_ran) {
        EXPECT_DEATH(abort_saying(), "");
    }
}

TEST(DeathReach, ChildFailsBeforeTheStatement) {
    ASSERT_TRUE(earlier_test_ran) << "only in the child";
    EXPECT_DEATH(abort_saying(), "");
}

// The child re-runs the test's own thread only up to its statement: a death statement on
// another thread of the test is refused, not run.
TEST(DeathThread, OnAnotherThreadOfTheTest) {
    std::thread([] { EXPECT_DEATH(abort_saying(), ""); }).join();
}

// A program that the statement starts is no child of a death test: it sees neither the variable
// that names the statement nor the pipe on which the child tells its parent how it went.
TEST(DeathChild, ProgramsTheStatementStartsAreNoChildren) {
    EXPECT_EXIT(
        {
            std::fprintf(stderr, "variable %s\n",
                         std::getenv("RUNNER_GTEST_DEATH_STATEMENT") ? "set" : "unset");
            std::exit(std::system("{ printf X >&3; } 2>/dev/null") == 0 ? 1 : 2);
        },
        ::testing::ExitedWithCode(2), "^variable unset\n$");
}

// Runs only when disabled tests are asked for; its child must run it too.
TEST(DeathDisabled, DISABLED_RunsInTheChildToo) {
    EXPECT_EXIT(exit_saying(9), ::testing::ExitedWithCode(9), "with 9");
}
