#pragma once

#ifdef __cpp_exceptions
#include <exception>
#endif
#include <string>

#include "runner/gtest/assertion_result.hpp"
#include "runner/gtest/assertions.hpp"
#include "runner/gtest/death_child.hpp"
#include "runner/gtest/failures.hpp"

// Death tests: the statement runs in a child process, the test's program run again for that
// test alone, and the assertion judges how the child ended and what it wrote on standard error.

namespace testing {

// The predicates of EXPECT_EXIT, on the child's status as waitpid gives it.
class ExitedWithCode {
  public:
    explicit ExitedWithCode(int exit_code) : exit_code_(exit_code) {}
    bool operator()(int exit_status) const;

  private:
    int exit_code_;
};

class KilledBySignal {
  public:
    explicit KilledBySignal(int signum) : signum_(signum) {}
    bool operator()(int exit_status) const;

  private:
    int signum_;
};

}  // namespace testing

namespace runner::gtest {

// EXPECT_DEATH's predicate: a signal, or an exit with a status other than 0.
bool exited_unsuccessfully(int exit_status);

// One death statement as the test reaches it. In the test's own process, `result` runs the
// statement in a child and judges how the child ended. In a child, the chosen statement
// `runs_here`, and the others before it pass without running, as the test's own process has
// judged them already.
class DeathStatement {
  public:
    DeathStatement(SourcePlace place, const char* statement);
    DeathStatement(const DeathStatement&) = delete;
    DeathStatement& operator=(const DeathStatement&) = delete;

    bool runs_here() const { return runs_here_; }

    // The predicate is taken by value: a function decays to a pointer that can be pointed at.
    template <typename Predicate>
    ::testing::AssertionResult result(Predicate status_ok, const std::string& pattern) const {
        return judge(
            pattern,
            [](const void* predicate, int exit_status) {
                return static_cast<bool>((*static_cast<const Predicate*>(predicate))(exit_status));
            },
            &status_ok);
    }

  private:
    using StatusCheck = bool (*)(const void* predicate, int exit_status);
    ::testing::AssertionResult judge(const std::string& pattern, StatusCheck check,
                                     const void* predicate) const;

    SourcePlace place_;
    const char* statement_;
    std::size_t index_ = 0;
    bool in_parent_ = false;
    bool runs_here_ = false;
};

// In the child, around the chosen statement: tells the parent that the statement began, and
// how it ended if the process goes on: it returned normally (`lived`) or left the enclosing
// function by `return` (the guard's end).
class StatementGuard {
  public:
    StatementGuard() { tell_parent(StatementEnd::reached); }
    ~StatementGuard() { end_child(StatementEnd::returned); }
    StatementGuard(const StatementGuard&) = delete;
    StatementGuard& operator=(const StatementGuard&) = delete;

    [[noreturn]] void lived() { end_child(StatementEnd::lived); }
};

}  // namespace runner::gtest

// clang-format off
#ifdef __cpp_exceptions
#define RUNNER_GTEST_DEATH_RUN_(statement)                                                  \
    try {                                                                                   \
        statement;                                                                          \
    } catch (const ::std::exception& runner_gtest_error) {                                  \
        ::runner::gtest::end_child_after_exception(runner_gtest_place.file,                 \
                                                   runner_gtest_place.line,                 \
                                                   runner_gtest_error.what());              \
    } catch (...) {                                                                         \
        ::runner::gtest::end_child(::runner::gtest::StatementEnd::threw);                   \
    }
#else
#define RUNNER_GTEST_DEATH_RUN_(statement) { statement; }
#endif

// The statement's text is taken here, one macro below the assertion's, so that macros in it
// read expanded, as GoogleTest prints them.
#define RUNNER_GTEST_DEATH_(kind, statement, predicate, pattern)                            \
    if (const ::runner::gtest::DeathStatement runner_gtest_death(runner_gtest_place,        \
                                                                 #statement);               \
            runner_gtest_death.runs_here()) {                                               \
        ::runner::gtest::StatementGuard runner_gtest_guard;                                 \
        RUNNER_GTEST_DEATH_RUN_(statement)                                                  \
        runner_gtest_guard.lived();                                                         \
    } else RUNNER_GTEST_##kind##_(runner_gtest_death.result(predicate, pattern))

#define RUNNER_GTEST_EXPECT_EXIT_(statement, predicate, pattern)                            \
    RUNNER_GTEST_DEATH_(NONFATAL, statement, predicate, pattern)
#define RUNNER_GTEST_ASSERT_EXIT_(statement, predicate, pattern)                            \
    RUNNER_GTEST_DEATH_(FATAL, statement, predicate, pattern)
#define RUNNER_GTEST_EXPECT_DEATH_(statement, pattern)                                      \
    RUNNER_GTEST_DEATH_(NONFATAL, statement, ::runner::gtest::exited_unsuccessfully, pattern)
#define RUNNER_GTEST_ASSERT_DEATH_(statement, pattern)                                      \
    RUNNER_GTEST_DEATH_(FATAL, statement, ::runner::gtest::exited_unsuccessfully, pattern)

#define EXPECT_EXIT RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_EXIT_
#define ASSERT_EXIT RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_EXIT_
#define EXPECT_DEATH RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_DEATH_
#define ASSERT_DEATH RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_DEATH_
// Death tests are supported wherever the layer runs.
#define EXPECT_DEATH_IF_SUPPORTED EXPECT_DEATH
#define ASSERT_DEATH_IF_SUPPORTED ASSERT_DEATH
#define GTEST_HAS_DEATH_TEST 1
// clang-format on
