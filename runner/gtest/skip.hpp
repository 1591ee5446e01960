#pragma once

#include <string>

#include "runner/gtest/assertion_result.hpp"

// GTEST_SKIP: records the skip for the current test and returns from the current function, as
// an ASSERT_ does; nothing is thrown. The runner reports the test as ignored at run time once
// its fixture is torn down, unless a failure came first.
namespace runner::gtest {

// Marks the current test skipped; the first skip's message is the test's reason. On a thread
// of no test (a suite's or an environment's set-up outside a test) it marks nothing. In
// GoogleTest's console form every skip also shows in the test's output, at its place.
void record_skip(std::string message, const char* file = nullptr, int line = 0);
// The same, and the skip with its place goes into the test's report documents.
void record_skip_at(const char* file, int line, std::string message);

// Whether the current test has skipped and not failed.
bool is_skipped();

class SkipHelper {
  public:
    SkipHelper(const char* file, int line) : file_(file), line_(line) {}
    void operator=(const ::testing::Message& streamed) const {
        record_skip_at(file_, line_, streamed.GetString());
    }

  private:
    const char* file_;
    int line_;
};

}  // namespace runner::gtest

// The switch keeps an `else` after the skip from binding to an `if` of the caller's.
// clang-format off
#define GTEST_SKIP()                                                                        \
    switch (0) case 0: default:                                                             \
    return ::runner::gtest::SkipHelper(__FILE__, __LINE__) = ::testing::Message()
// clang-format on
