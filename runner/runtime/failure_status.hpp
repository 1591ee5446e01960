#pragma once

namespace platform {

// The exit status of a run with failures, of an option error and of a fatal error.
inline constexpr int FAILURE_STATUS = 101;

}  // namespace platform
