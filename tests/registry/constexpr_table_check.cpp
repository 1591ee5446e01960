// Compiled by registry_test.py, not by the build: a constexpr table checked at compile time.
// TABLE_FAULT selects the table (0 valid, 1 null entry, 2 unsorted, 3 a name twice).
#include <array>

#include "runner/table_check.hpp"
#include "runner/test_markers.hpp"

TC(alpha) {}

TC(beta) {}

#if TABLE_FAULT == 0
constexpr std::array<const runner::TestDescriptor*, 2> TABLE = {&alpha_descriptor,
                                                                &beta_descriptor};
#elif TABLE_FAULT == 1
constexpr std::array<const runner::TestDescriptor*, 2> TABLE = {&alpha_descriptor, nullptr};
#elif TABLE_FAULT == 2
constexpr std::array<const runner::TestDescriptor*, 2> TABLE = {&beta_descriptor,
                                                                &alpha_descriptor};
#else
constexpr std::array<const runner::TestDescriptor*, 2> TABLE = {&beta_descriptor, &beta_descriptor};
#endif

static_assert(runner::is_valid_table(TABLE), "the table is not valid");
