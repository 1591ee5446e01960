#pragma once

#include <filesystem>
#include <source_location>

namespace runner {

// A directory of the current test's own, made on first use under TMPDIR (or /tmp) and named
// after the test: every call during the test, on any of its threads, gives the same one. It is
// removed with its contents when the test passes and kept when it fails, and the failure's
// output then ends with "note: kept {path}". Outside a test (a shared resource, set-up code)
// the run has one directory of its own, under TEST_TMPDIR, TMPDIR or /tmp, removed when the
// process exits normally. The path is absolute, a relative TMPDIR taken from the working
// directory of the call that made it. A directory that cannot be made is a panic at the call.
std::filesystem::path temp_dir(std::source_location location = std::source_location::current());

}  // namespace runner
