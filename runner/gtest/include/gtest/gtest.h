#pragma once

// GoogleTest's test declarations, assertions and run information, on the runner: link
// runner::gtest_main (or runner::gtest with a `main` that calls InitGoogleTest and
// RUN_ALL_TESTS). No GoogleMock; a program links this or GoogleTest, never both.

#include <tuple>

#include "runner/gtest/assertion_result.hpp"
#include "runner/gtest/assertions.hpp"
#include "runner/gtest/death_test.hpp"
#include "runner/gtest/declarations.hpp"
#include "runner/gtest/entry.hpp"
#include "runner/gtest/environment.hpp"
#include "runner/gtest/flag_values.hpp"
#include "runner/gtest/printer.hpp"
#include "runner/gtest/skip.hpp"
#include "runner/gtest/test.hpp"

namespace testing {

// The standard names that suites reach through ::testing.
using std::get;
using std::make_tuple;
using std::tuple;
using std::tuple_element;
using std::tuple_size;

}  // namespace testing
