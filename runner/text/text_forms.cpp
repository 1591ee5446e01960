/*
 * Turns doubles, durations and texts into printable strings. The number forms go through
 * std::to_chars into stack buffers, so the locale has no effect on them, and seconds_with_decimals
 * takes its value from to_seconds. The functions share no state and can be called in any order.
 */
#include "runner/text/text_forms.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>

namespace runner {

std::string shortest_decimal(double value) {
    // The shortest round-trip digits come from the scientific form ("d.ddde+X"); they are then
    // laid out without the exponent, padded with zeros, so that 1e300 reads as 1 and 300 zeros.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific);
    const std::string_view scientific(buffer.data(), result.ptr);
    const auto exponent_mark = scientific.find('e');
    if (exponent_mark == std::string_view::npos) {
        return std::string(scientific);  // inf or nan
    }
    std::string_view mantissa = scientific.substr(0, exponent_mark);
    int exponent = 0;
    const std::string_view exponent_text = scientific.substr(exponent_mark + 1);
    // std::from_chars accepts a leading minus but not a plus, so the plus of "e+03" is stepped
    // over; otherwise the exponent would stay 0.
    std::from_chars(exponent_text.data() + (exponent_text.front() == '+' ? 1 : 0),
                    exponent_text.data() + exponent_text.size(), exponent);

    std::string text;
    if (mantissa.front() == '-') {
        text += '-';
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (const char c : mantissa) {
        if (c != '.') {
            digits += c;
        }
    }
    // The value is 0.digits * 10^(exponent + 1).
    const int point = exponent + 1;
    // 0.0015 arrives as "1.5e-03": digits "15", point -2, so two zeros go between "0." and the
    // digits.
    if (point <= 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-point), '0');
        text += digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        // 1200 has digits "12" and point 4, so two zeros follow. Zero has digits "0" and point 1,
        // and gets none.
        text += digits;
        text.append(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        // 12.5 has digits "125" and point 2, which splits them into "12" and "5".
        text += digits.substr(0, static_cast<std::size_t>(point));
        text += '.';
        text += digits.substr(static_cast<std::size_t>(point));
    }
    return text;
}

double to_seconds(std::chrono::nanoseconds duration) {
    const auto count = duration.count();
    // Splitting first keeps the whole seconds exact, where a large nanosecond count converted in
    // one step could lose low digits. Both parts carry the sign of the count: -1.5 s is -1 plus
    // -0.5.
    return static_cast<double>(count / 1'000'000'000) +
           static_cast<double>(count % 1'000'000'000) / 1e9;
}

std::string seconds_with_decimals(std::chrono::nanoseconds duration, int decimals) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                      to_seconds(duration), std::chars_format::fixed, decimals);
    std::string text(buffer.data(), result.ptr);
    text += 's';
    return text;
}

std::string quote_text(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control bytes below; as unsigned they are copied unchanged, which keeps UTF-8 text
        // readable.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '\t':
                quoted += "\\t";
                break;
            case '\0':
                quoted += "\\0";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u{%x}", byte);
                    quoted += escape;
                } else {
                    quoted += c;
                }
        }
    }
    quoted += '"';
    return quoted;
}

}  // namespace runner
