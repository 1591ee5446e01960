#pragma once

// The runner's version, for code that must build against more than one. The configure of the
// CMake project stops when its version differs from these.
#define RUNNER_VERSION_MAJOR 0
#define RUNNER_VERSION_MINOR 1
#define RUNNER_VERSION_PATCH 0
#define RUNNER_VERSION "0.1.0"
