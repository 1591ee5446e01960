#pragma once

namespace platform {

// Inside a catch (...): rethrows the exception being handled when it is the unwinding of a
// thread's cancellation or pthread_exit, which must go on, or glibc aborts the process;
// returns for any other exception.
void rethrow_if_forced_unwind();

}  // namespace platform
