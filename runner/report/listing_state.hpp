#pragma once

#include <cstddef>

namespace runner {

// The counts of one listing.
struct ListingState {
    std::size_t tests = 0;
    std::size_t benchmarks = 0;
    std::size_t ignored = 0;
};

}  // namespace runner
