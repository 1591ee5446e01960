#pragma once

// GoogleTest's assertions on failures: the statement's failures are caught instead of counting
// for the test, and the assertion checks that exactly one was caught, of the given kind, whose
// message contains the substring. The plain forms catch the failures of the calling thread, the
// _ON_ALL_THREADS forms those of every thread.

#include "gtest/gtest.h"
#include "runner/gtest/failure_catcher.hpp"

// clang-format off
#define RUNNER_GTEST_CAUGHT_(statement, substring, fatal, every_thread)                     \
    RUNNER_GTEST_NONFATAL_(([&]() -> ::testing::AssertionResult {                           \
        const ::runner::gtest::FailureCatcher runner_gtest_catcher(every_thread);           \
        [&] { statement; }();                                                               \
        return ::runner::gtest::check_caught_failures(runner_gtest_catcher, fatal,          \
                                                      (substring));                         \
    }()))
// clang-format on

#define EXPECT_FATAL_FAILURE(statement, substring) \
    RUNNER_GTEST_AT_ RUNNER_GTEST_CAUGHT_(statement, substring, true, false)
#define EXPECT_NONFATAL_FAILURE(statement, substring) \
    RUNNER_GTEST_AT_ RUNNER_GTEST_CAUGHT_(statement, substring, false, false)
#define EXPECT_FATAL_FAILURE_ON_ALL_THREADS(statement, substring) \
    RUNNER_GTEST_AT_ RUNNER_GTEST_CAUGHT_(statement, substring, true, true)
#define EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(statement, substring) \
    RUNNER_GTEST_AT_ RUNNER_GTEST_CAUGHT_(statement, substring, false, true)
