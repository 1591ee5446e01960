#pragma once

namespace platform {

// Makes every later spawn_thread fail with this errno, as if pthread_create had returned it,
// until called again with 0. For tests of what happens when the system refuses a thread.
void set_spawn_failure_for_testing(int error_code);

}  // namespace platform
