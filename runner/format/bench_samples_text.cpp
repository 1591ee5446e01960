/*
 * Turns benchmark samples into the text that follows a benchmark's name. The median and the
 * deviation both go through one helper that fixes two decimals and groups the whole digits; the
 * median is then padded on the left so that results line up in a column.
 */
#include "runner/format/bench_samples_text.hpp"

#include <array>
#include <charconv>
#include <string_view>

namespace runner {
namespace {

std::string grouped_with_two_decimals(double value) {
    // The largest double has 309 whole digits; with sign, point and two decimals that is 313
    // characters, so the buffer holds it.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, 2);
    std::string_view plain(buffer.data(), result.ptr);

    std::string text;
    // The sign is taken off first so that it doesn't count as a digit; otherwise -123.00 would
    // become "-,123.00".
    if (!plain.empty() && plain.front() == '-') {
        text += '-';
        plain.remove_prefix(1);
    }
    const std::size_t point = plain.find('.');
    const std::string_view whole = plain.substr(0, point);
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: for 1234.50, at i = 1
        // three digits remain, giving "1,234.50".
        if (i != 0 && (whole.size() - i) % 3 == 0) {
            text += ',';
        }
        text += whole[i];
    }
    text += plain.substr(point);
    return text;
}

}  // namespace

std::string bench_samples_text(const BenchSamples& samples) {
    constexpr std::size_t MEDIAN_WIDTH = 14;
    const std::string median = grouped_with_two_decimals(samples.median);
    std::string text;
    // The width is a minimum: a longer median is written in full, and the check keeps the unsigned
    // subtraction from wrapping.
    if (median.size() < MEDIAN_WIDTH) {
        text.append(MEDIAN_WIDTH - median.size(), ' ');
    }
    text += median;
    text += " ns/iter (+/- ";
    text += grouped_with_two_decimals(samples.deviation);
    text += ')';
    if (samples.mb_per_second != 0) {
        text += " = ";
        text += std::to_string(samples.mb_per_second);
        text += " MB/s";
    }
    return text;
}

}  // namespace runner
