/*
 * Gives the calling thread its scratch directory, looked up with the process's environment and the
 * caller's location.
 */
#include "runner/temp_dir.hpp"

#include "platform/environment.hpp"
#include "runner/run/scratch_dirs.hpp"

namespace runner {

std::filesystem::path temp_dir(std::source_location location) {
    return scratch_dir_for_current_thread(platform::ProcessEnvironment(), location);
}

}  // namespace runner
