#pragma once

namespace platform {

// Makes std::terminate end the process the way a panic that cannot unwind does: the current
// thread's captured output to standard output, a panic report to standard error, then abort.
void install_termination_handler();

}  // namespace platform
