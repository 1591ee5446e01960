#pragma once

#include <string>
#include <vector>

namespace platform {

// The platform's start-up, called by a program's main(argc, argv): keeps the arguments,
// names the main thread "main", installs the capturing streams, the termination handler, the
// fatal-signal report with the main thread's alternate signal stack and the exit guard,
// runs `main_routine` and returns 0. When threads of tests still run at that point (left behind
// by a passing test), it does not return: the process ends with status 0 through
// exit_process, so that nothing is destroyed under them.
int start(int argc, char** argv, void (*main_routine)());

// The argument vector kept by start(), the program's name first. Bytes as passed.
const std::vector<std::string>& arguments();

}  // namespace platform
