#pragma once

#include <cstdint>
#include <string>

namespace runner {

// The shortest text that reads back as the same value, with ".0" added when it would read as
// an integer: 1.0, 0.1, 1e+300, -0.0, inf, -inf; every NaN is "NaN".
std::string floating_form(float value);
std::string floating_form(double value);
std::string floating_form(long double value);

// In single quotes, escaped like one character of a quoted text, with ' escaped and " not; a
// byte of 0x80 or more as '\x80'.
std::string char_form(char value);

// "0x" and lower-case hex digits; a null pointer is "null".
std::string address_form(std::uintptr_t address);

}  // namespace runner
