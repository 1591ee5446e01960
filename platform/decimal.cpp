/*
 * Reads unsigned decimal text up to a caller's maximum, checking every character before computing
 * the value.
 */
#include "platform/decimal.hpp"

#include <algorithm>

namespace platform {

std::expected<std::uint64_t, std::string> parse_decimal(std::string_view text,
                                                        std::uint64_t maximum) {
    if (text.empty()) {
        return std::unexpected(std::string("cannot parse integer from empty string"));
    }
    std::string_view digits = text;
    // One leading plus is accepted; a lone "+" leaves no digits and is refused below.
    if (digits.front() == '+') {
        digits.remove_prefix(1);
    }
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    // A stray character makes the text no number at all, however large its digits are.
    if (digits.empty() || !std::ranges::all_of(digits, is_digit)) {
        return std::unexpected(std::string("invalid digit found in string"));
    }
    std::uint64_t value = 0;
    for (const char c : digits) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so that value cannot wrap: with maximum 255 and value 25,
        // digit 5 passes (limit 25) and digit 6 fails (limit 24). The first test keeps the
        // subtraction from wrapping.
        if (digit > maximum || value > (maximum - digit) / 10) {
            return std::unexpected(std::string("number too large to fit in target type"));
        }
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace platform
