#pragma once

namespace platform {

// The numbers of the signals that the runner handles, as Linux numbers them, for code that
// includes no system header (signal_numbers.cpp checks them against <signal.h>).
inline constexpr int SIGNAL_HUP = 1;
inline constexpr int SIGNAL_INT = 2;
inline constexpr int SIGNAL_QUIT = 3;
inline constexpr int SIGNAL_ILL = 4;
inline constexpr int SIGNAL_ABRT = 6;
inline constexpr int SIGNAL_BUS = 7;
inline constexpr int SIGNAL_FPE = 8;
inline constexpr int SIGNAL_SEGV = 11;
inline constexpr int SIGNAL_PIPE = 13;
inline constexpr int SIGNAL_TERM = 15;

}  // namespace platform
