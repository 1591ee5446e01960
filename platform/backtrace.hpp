#pragma once

#include <string>

namespace platform {

// The calling thread's stack, innermost frame first, one line per frame as backtrace_symbols
// writes it ("  0: ./program(function+0x1c) [0x4011d6]"), after the line "stack backtrace:".
std::string stack_backtrace();

}  // namespace platform
