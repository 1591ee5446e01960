#pragma once

#include <cstdint>
#include <vector>

#include "runner/run/selection.hpp"

namespace runner {

// Permutes the tests by a function of the seed and of their names in the given order only, so
// that a reported seed reproduces the order of its run.
void shuffle_tests(std::vector<SelectedTest>& tests, std::uint64_t seed);

}  // namespace runner
