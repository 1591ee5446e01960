/*
 * Decides the C-string, tolerance and fatal-failure assertions, and describes the exception being
 * handled. Both check_c_strings overloads go through one template, which picks the narrow or wide
 * comparison by overload and builds message text only after the check has failed. The exception
 * functions each rethrow the current exception to learn what it is, so they work only while a
 * handler is running. No state is kept here: the fatal-failure check compares a count taken
 * earlier by the caller with the present one.
 */
#include "runner/gtest/comparisons.hpp"

#include <cctype>
#include <cwchar>
#include <exception>

#include "runner/gtest/registry.hpp"

namespace runner::gtest {

bool c_strings_equal(const char* left, const char* right, bool ignoring_case) {
    if (left == nullptr || right == nullptr) {
        // Two null pointers are equal, while a null differs from any text, even an empty one.
        return left == right;
    }
    if (!ignoring_case) {
        return std::strcmp(left, right) == 0;
    }
    for (;; ++left, ++right) {
        // The cast is needed because tolower is undefined for negative values other than EOF,
        // which a plain char can hold.
        const int a = std::tolower(static_cast<unsigned char>(*left));
        const int b = std::tolower(static_cast<unsigned char>(*right));
        // Texts of unequal length stop here: "ab" against "abc" ends with 0 against 'c', so
        // neither pointer moves past its terminator.
        if (a != b) {
            return false;
        }
        if (a == 0) {
            return true;
        }
    }
}

bool c_strings_equal(const wchar_t* left, const wchar_t* right, bool ignoring_case) {
    if (left == nullptr || right == nullptr) {
        return left == right;
    }
    return (ignoring_case ? ::wcscasecmp(left, right) : std::wcscmp(left, right)) == 0;
}

namespace {

// Passes when the outcome is the wanted one: "a" against "b" passes with `equal` false and fails
// with it true.
template <typename Char>
::testing::AssertionResult check_texts(const char* left_text, const char* right_text,
                                       const Char* left, const Char* right, bool equal,
                                       bool ignoring_case) {
    if (c_strings_equal(left, right, ignoring_case) == equal) {
        return ::testing::AssertionSuccess();
    }
    const std::string left_value = terse_text(left);
    const std::string right_value = terse_text(right);
    if (equal) {
        return failure(
            equality_message(left_text, right_text, left_value, right_value, ignoring_case));
    }
    return failure(comparison_message(left_text, "!=", right_text, left_value, right_value,
                                      ignoring_case ? " (ignoring case)" : ""));
}

}  // namespace

::testing::AssertionResult check_c_strings(const char* left_text, const char* right_text,
                                           const char* left, const char* right, bool equal,
                                           bool ignoring_case) {
    return check_texts(left_text, right_text, left, right, equal, ignoring_case);
}

::testing::AssertionResult check_c_strings(const char* left_text, const char* right_text,
                                           const wchar_t* left, const wchar_t* right, bool equal,
                                           bool ignoring_case) {
    return check_texts(left_text, right_text, left, right, equal, ignoring_case);
}

::testing::AssertionResult check_near(const char* first_text, const char* second_text,
                                      const char* tolerance_text, double first, double second,
                                      double tolerance) {
    const double difference = std::fabs(first - second);
    // The bound is inclusive, so 1.0 and 1.5 pass with a tolerance of 0.5. A NaN difference
    // compares false and fails, which includes two infinities of the same sign.
    if (difference <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return failure(near_message(first_text, second_text, tolerance_text, precise_text(difference),
                                precise_text(first), precise_text(second),
                                precise_text(tolerance)));
}

#ifdef __cpp_exceptions
// Must be called inside a catch block, as `throw;` with no exception being handled calls
// std::terminate. With RTTI, typeid on the reference gives the thrown object's own class, not the
// base named in the handler.
std::string current_exception_type() {
    try {
        throw;
    } catch (const std::exception& error) {
#ifdef __cpp_rtti
        return demangled_name(typeid(error).name());
#else
        return "std::exception";
#endif
    } catch (...) {
        return {};
    }
}

std::string current_exception_description() {
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return {};
    }
}

// Tells a std::exception whose what() is empty from an exception of another type, since the
// description is empty for both.
bool current_exception_is_std() {
    try {
        throw;
    } catch (const std::exception&) {
        return true;
    } catch (...) {
        return false;
    }
}
#endif

::testing::AssertionResult check_no_new_fatal_failure(const char* statement_text,
                                                      std::size_t fatal_before) {
    if (fatal_failures() == fatal_before) {
        return ::testing::AssertionSuccess();
    }
    return failure(std::string("Expected: ") + statement_text +
                   " doesn't generate new fatal failures in the current thread.\n"
                   "  Actual: it does.");
}

}  // namespace runner::gtest
