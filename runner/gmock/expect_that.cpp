/*
 * Turns the outcome of a substring search into an assertion result: success when found equals
 * expect_found, otherwise a failure that shows both expressions with their values and words the
 * expectation with or without "not".
 */
#include "runner/gmock/expect_that.hpp"

namespace testing::internal {

AssertionResult substring_result(bool expect_found, const char* needle_expression,
                                 const char* haystack_expression, const std::string& needle,
                                 const std::string& haystack, bool found) {
    if (found == expect_found) {
        return AssertionSuccess();
    }
    return AssertionFailure() << "Value of: " << needle_expression << "\n  Actual: " << needle
                              << "\nExpected: " << (expect_found ? "" : "not ") << "a substring of "
                              << haystack_expression << "\nWhich is: " << haystack;
}

}  // namespace testing::internal
