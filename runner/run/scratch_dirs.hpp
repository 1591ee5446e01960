#pragma once

#include <filesystem>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "platform/environment.hpp"
#include "runner/runtime/running_tests.hpp"

namespace runner {

// The name of a test's scratch directory before its unique suffix: every "::" and every byte
// outside A-Za-z0-9_.- becomes "_", and the name is cut to leave room for the suffix within a
// file name's length ("parser::doubles::two" gives "parser_doubles_two").
std::string scratch_name(std::string_view test_name);

// The scratch directory of the test that the current thread works for, made on first use
// under TMPDIR (or /tmp); on a thread of no test, the run's own one under TEST_TMPDIR, TMPDIR
// or /tmp, removed at a normal exit. Panics at `location` when the directory cannot be made.
std::filesystem::path scratch_dir_for_current_thread(const platform::Environment& env,
                                                     const std::source_location& location);

// Removes the run's own directory, at the normal end of a run or a listing; a later call of
// scratch_dir_for_current_thread makes a new one.
void remove_run_scratch_dir();

// On the test's thread once its outcome is known: the test's directory is removed with its
// contents when it passed, and kept when it failed. The kept path, when there is one.
std::optional<std::filesystem::path> settle_scratch_dir(const platform::RunningTestTicket& ticket,
                                                        bool passed);

// "note: kept {path}\n", which ends the failed test's output.
std::string kept_note(const std::filesystem::path& path);

}  // namespace runner
