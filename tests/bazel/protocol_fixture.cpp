// A test that looks at Bazel's premature-exit file while the run is going on.
#include <sys/stat.h>

#include <cstdlib>

#include "runner/test.hpp"

TC(premature_exit_file_exists) {
    const char* path = std::getenv("TEST_PREMATURE_EXIT_FILE");
    struct stat status;
    if (path == nullptr || ::stat(path, &status) != 0) {
        platform::panic("no premature-exit file during the run");
    }
}

TC(passes) {}
