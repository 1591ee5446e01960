#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace runner {

// The shortest decimal form that reads back as the same double, never with an exponent and
// without a decimal point when the value is whole: 2, 0.0015, 0.30000000000000004.
std::string shortest_decimal(double value);

// Seconds as a double: whole seconds plus the nanoseconds divided by one thousand million.
double to_seconds(std::chrono::nanoseconds duration);

// Seconds with exactly `decimals` decimals, then "s": 0.004s, 0.02s.
std::string seconds_with_decimals(std::chrono::nanoseconds duration, int decimals);

// The text between double quotes, with \" \\ \n \r \t \0 and \u{..} for other control bytes.
std::string quote_text(std::string_view text);

}  // namespace runner
