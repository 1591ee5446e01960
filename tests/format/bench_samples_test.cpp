/*
 * Compares the text made from benchmark samples with exact strings, covering padding, digit
 * grouping, rounding and the optional throughput.
 */
#include "runner/format/bench_samples_text.hpp"

#include <gtest/gtest.h>

namespace {

TEST(BenchSamplesText, GroupsDigitsRoundsAndAligns) {
    struct Case {
        runner::BenchSamples samples;
        const char* text;
    };
    // The median is right-aligned in 14 characters, so 1,234.50 gets six spaces before it.
    // Rounding comes before grouping: 999.999 becomes 1,000.00, comma included.
    const Case cases[] = {
        {{.median = 1234.5, .deviation = 5}, "      1,234.50 ns/iter (+/- 5.00)"},
        {{.median = 0, .deviation = 0}, "          0.00 ns/iter (+/- 0.00)"},
        {{.median = 100, .deviation = 999.999}, "        100.00 ns/iter (+/- 1,000.00)"},
        {{.median = 1234567.891, .deviation = 12.345}, "  1,234,567.89 ns/iter (+/- 12.35)"},
        // A median wider than the field is not cut.
        {{.median = 123456789012.0, .deviation = 1}, "123,456,789,012.00 ns/iter (+/- 1.00)"},
        {{.median = 512, .deviation = 3, .mb_per_second = 2048},
         "        512.00 ns/iter (+/- 3.00) = 2048 MB/s"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runner::bench_samples_text(c.samples), c.text) << c.samples.median;
    }
}

}  // namespace
