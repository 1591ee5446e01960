#pragma once

namespace platform {

// A function that exit calls with the status that it was given.
using ExitHook = void (*)(int status);

// Has exit(status), from any thread, call `hook` among the functions registered with atexit,
// in the reverse order of their registration.
void add_exit_hook(ExitHook hook);

}  // namespace platform
