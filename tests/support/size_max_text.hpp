#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fakes {

// The largest std::size_t in decimal, as this build's word size has it.
inline std::string size_max_text() {
    return std::to_string(SIZE_MAX);
}

// The decimal number one past the largest std::size_t: too large for any count of this build.
inline std::string past_size_max_text() {
    std::string digits = size_max_text();
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

}  // namespace fakes
