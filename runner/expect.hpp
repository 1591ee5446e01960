#pragma once

// The checks that let the test go on. Each takes the arguments of its CHECK counterpart and
// fails with the same message at the same position, but a failure does not end the test: it is
// reported at once on the test's standard error,
//
//     "\nthread '{name}' ({id}) failed a check at {file}:{line}:{column}:\n{message}\n"
//
// and the test goes on. A test that failed one or more expectations fails, whatever else
// happens in it (should_panic included). A failure on any thread the test started counts for
// the test; after the test has ended, it fails the run.
//
//     EXPECT(condition)
//     EXPECT_EQ(left, right), EXPECT_NE, EXPECT_LT, EXPECT_LE, EXPECT_GT, EXPECT_GE
//     EXPECT_NEAR(left, right, tolerance)
//     EXPECT_THROWS(expression), EXPECT_THROWS_AS(expression, Type), EXPECT_NOTHROW(expression)
//
// Each is also RUNNER_EXPECT, RUNNER_EXPECT_EQ, ...; with RUNNER_NO_SHORT_NAMES only those are
// defined. Kept apart from runner/check.hpp, so that a file that includes GoogleTest, whose
// EXPECT_* macros have these names, may still include the checks.

#include <source_location>

#include "runner/check.hpp"

// clang-format off
#define RUNNER_EXPECT_AT_ ::runner::check_detail::ExpectAt{::std::source_location::current()}
// clang-format on

#define RUNNER_EXPECT RUNNER_EXPECT_AT_ RUNNER_CHECK_
#define RUNNER_EXPECT_EQ RUNNER_EXPECT_AT_ RUNNER_CHECK_EQ_
#define RUNNER_EXPECT_NE RUNNER_EXPECT_AT_ RUNNER_CHECK_NE_
#define RUNNER_EXPECT_LT RUNNER_EXPECT_AT_ RUNNER_CHECK_LT_
#define RUNNER_EXPECT_LE RUNNER_EXPECT_AT_ RUNNER_CHECK_LE_
#define RUNNER_EXPECT_GT RUNNER_EXPECT_AT_ RUNNER_CHECK_GT_
#define RUNNER_EXPECT_GE RUNNER_EXPECT_AT_ RUNNER_CHECK_GE_
#define RUNNER_EXPECT_NEAR RUNNER_EXPECT_AT_ RUNNER_CHECK_NEAR_
#define RUNNER_EXPECT_THROWS RUNNER_EXPECT_AT_ RUNNER_CHECK_THROWS_
#define RUNNER_EXPECT_THROWS_AS RUNNER_EXPECT_AT_ RUNNER_CHECK_THROWS_AS_
#define RUNNER_EXPECT_NOTHROW RUNNER_EXPECT_AT_ RUNNER_CHECK_NOTHROW_

#ifndef RUNNER_NO_SHORT_NAMES
#define EXPECT RUNNER_EXPECT
#define EXPECT_EQ RUNNER_EXPECT_EQ
#define EXPECT_NE RUNNER_EXPECT_NE
#define EXPECT_LT RUNNER_EXPECT_LT
#define EXPECT_LE RUNNER_EXPECT_LE
#define EXPECT_GT RUNNER_EXPECT_GT
#define EXPECT_GE RUNNER_EXPECT_GE
#define EXPECT_NEAR RUNNER_EXPECT_NEAR
#define EXPECT_THROWS RUNNER_EXPECT_THROWS
#define EXPECT_THROWS_AS RUNNER_EXPECT_THROWS_AS
#define EXPECT_NOTHROW RUNNER_EXPECT_NOTHROW
#endif
