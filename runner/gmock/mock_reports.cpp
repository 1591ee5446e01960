/*
 * Passes mock failures to the test runner and writes notes to stdout, flushing each at once;
 * warnings show for every verbosity except "error".
 */
#include "runner/gmock/mock_reports.hpp"

#include <cstdio>

#include "runner/gmock/flags.hpp"
#include "runner/gtest/failures.hpp"

namespace testing::internal {

void report_mock_failure(const char* file, int line, const std::string& message) {
    runner::gtest::report_failure({file, line, 0}, message, false);
}

void write_mock_note(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

bool shows_warnings() {
    return FLAGS_gmock_verbose != "error";
}

}  // namespace testing::internal
