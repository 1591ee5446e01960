#pragma once

#include <span>
#include <string_view>

namespace runner {

// The variables of a run that a child process running tests of the same program must not
// inherit: the run's outputs and Bazel's protocol files, which only the run's own process
// serves, and the settings that select the run's tests and threads, which would keep the child
// from running the tests it is given.
std::span<const std::string_view> variables_withheld_from_children();

}  // namespace runner
