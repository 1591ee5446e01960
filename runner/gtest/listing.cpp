/*
 * Writes the test list in one pass, starting a suite line whenever the suite object differs from
 * the previous test's. Suites are compared by address, so a suite's tests must be adjacent, or its
 * line appears again. Null parameters leave their comment out.
 */
#include "runner/gtest/listing.hpp"

namespace runner::gtest {

std::string gtest_listing(std::span<const TestEntry* const> tests) {
    std::string text;
    const SuiteState* suite = nullptr;
    for (const TestEntry* test : tests) {
        if (&test->suite() != suite) {
            suite = &test->suite();
            text += test->test_suite_name();
            text += '.';
            if (const char* type = test->type_param()) {
                text += "  # TypeParam = ";
                text += type;
            }
            text += '\n';
        }
        text += "  ";
        text += test->name();
        if (const char* value = test->value_param()) {
            text += "  # GetParam() = ";
            text += value;
        }
        text += '\n';
    }
    return text;
}

}  // namespace runner::gtest
