#pragma once

#include <cstddef>

namespace platform {

// The number of logical processors, or 1 when the system reports none.
std::size_t logical_processor_count();

}  // namespace platform
