/*
 * Builds the forms of single floating point numbers, characters and addresses. Numbers and
 * addresses are written by std::to_chars, while characters borrow the escapes of quote_text.
 */
#include "runner/value_form/scalar_forms.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "runner/text/text_forms.hpp"

namespace runner {
namespace {

// A template, so that each type keeps its own shortest digits: 0.1f widened to double would print
// as 0.10000000149011612.
template <typename Floating>
std::string shortest_form(Floating value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::string text(digits, end);
    // A point, an exponent or "inf" already marks the text as floating; "-0" has none of them and
    // becomes "-0.0".
    if (text.find_first_of(".ei") == std::string::npos) {  // "inf" has its "i"
        text += ".0";
    }
    return text;
}

std::string hex_digits(std::uintmax_t value) {
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
    return std::string(digits, end);
}

}  // namespace

std::string floating_form(float value) {
    return shortest_form(value);
}
std::string floating_form(double value) {
    return shortest_form(value);
}
std::string floating_form(long double value) {
    return shortest_form(value);
}

std::string char_form(char value) {
    const auto byte = static_cast<unsigned char>(value);
    if (byte >= 0x80) {
        return "'\\x" + hex_digits(byte) + "'";
    }
    // Both quote characters are handled before quote_text, which would leave ' bare and escape ".
    if (value == '\'') {
        return "'\\''";
    }
    if (value == '"') {
        return "'\"'";
    }
    std::string quoted = quote_text(std::string_view(&value, 1));
    // quote_text puts a double quote at each end, so both ends can be overwritten.
    quoted.front() = '\'';
    quoted.back() = '\'';
    return quoted;
}

std::string address_form(std::uintptr_t address) {
    if (address == 0) {
        return "null";
    }
    return "0x" + hex_digits(address);
}

}  // namespace runner
