/*
 * Turns numbers, durations and text into printable forms. Numbers are written with std::to_chars,
 * so the decimal point does not depend on the locale; the functions share no state.
 */
#include "runner/format/text_forms.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>

namespace runner {

std::string shortest_decimal(double value) {
    // Fixed notation of the largest double needs 309 digits before the point.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

// Whole seconds and the remainder are converted apart, because a double holds each integer exactly
// only up to 2^53, which in nanoseconds is about 104 days.
double to_seconds(std::chrono::nanoseconds duration) {
    const auto count = duration.count();
    return static_cast<double>(count / 1'000'000'000) +
           static_cast<double>(count % 1'000'000'000) / 1e9;
}

// 1'500'000'000 ns with 2 decimals gives "1.50s".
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
                // Bytes from 0x80 on are copied as they are, so UTF-8 text stays readable.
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
