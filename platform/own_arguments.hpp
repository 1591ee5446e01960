#pragma once

#include <string>
#include <vector>

namespace platform {

// The path by which this process can start its own program again.
inline constexpr char OWN_PROGRAM_PATH[] = "/proc/self/exe";

// The arguments this process was started with, its name first, as the kernel keeps them.
std::vector<std::string> own_arguments();

}  // namespace platform
