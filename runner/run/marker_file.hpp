#pragma once

#include <string>

#include "runner/report/io_error.hpp"

namespace runner {

// The empty files by which a run tells Bazel something: one created, or its time stamp
// renewed when it exists, and one removed again.
IoResult touch_file(const std::string& path);
IoResult remove_file(const std::string& path);

}  // namespace runner
