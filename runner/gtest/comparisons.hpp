/*
 * Assertions are judged here in two steps. A check compares its operands and returns an
 * AssertionResult: a plain success, or a failure that carries the finished text. AssertHelper does
 * the reporting: it joins the text it was built with to whatever was streamed after the assertion
 * and hands the result to report_failure. The check templates render their operands only once the
 * comparison has failed, so a passing assertion pays for no printing.
 */
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runner/gtest/assertion_result.hpp"
#include "runner/gtest/failures.hpp"
#include "runner/gtest/messages.hpp"
#include "runner/gtest/printer.hpp"

// What each assertion checks, as a function of the expressions as written and their values.
namespace runner::gtest {

inline ::testing::AssertionResult failure(const std::string& message) {
    return ::testing::AssertionFailure() << message;
}

// The condition removes this overload when an integer meets a pointer, which leaves such a call to
// the std::nullptr_t overload below. Operands are compared with their own `==`, so two `const
// char*` values compare as addresses, not as text; check_c_strings is there for the text.
template <typename Left, typename Right,
          std::enable_if_t<!std::is_integral_v<Left> || !std::is_pointer_v<Right>, int> = 0>
::testing::AssertionResult check_equal(const char* left_text, const char* right_text,
                                       const Left& left, const Right& right) {
    if (left == right) {
        return ::testing::AssertionSuccess();
    }
    return failure(equality_message(left_text, right_text, terse_text(left), terse_text(right)));
}

// An integer first and a pointer second: only a null pointer constant (`0`, `NULL`) converts,
// so `EXPECT_EQ(NULL, pointer)` compiles and `EXPECT_EQ(1, pointer)` or an integer variable
// does not.
template <typename Pointee>
::testing::AssertionResult check_equal(const char* left_text, const char* right_text,
                                       std::nullptr_t, Pointee* right) {
    // Giving the null the pointer's own type selects the general overload above. Passing on the
    // std::nullptr_t itself would pick this overload again and recurse.
    return check_equal(left_text, right_text, static_cast<Pointee*>(nullptr), right);
}

// The relations of EXPECT_NE to EXPECT_GE, each with the operator GoogleTest shows.
#define RUNNER_GTEST_RELATION_(name, op)                                                          \
    template <typename Left, typename Right>                                                      \
    ::testing::AssertionResult name(const char* left_text, const char* right_text,                \
                                    const Left& left, const Right& right) {                       \
        if (left op right) {                                                                      \
            return ::testing::AssertionSuccess();                                                 \
        }                                                                                         \
        return failure(                                                                           \
            comparison_message(left_text, #op, right_text, terse_text(left), terse_text(right))); \
    }
// Each check uses just the operator it is named for, so check_less asks a type for `<` and nothing
// else. The same token is turned into text by `#op`: for 3 and 2, check_less evaluates `3 < 2` and
// the message shows `<`.
RUNNER_GTEST_RELATION_(check_not_equal, !=)
RUNNER_GTEST_RELATION_(check_less, <)
RUNNER_GTEST_RELATION_(check_less_equal, <=)
RUNNER_GTEST_RELATION_(check_greater, >)
RUNNER_GTEST_RELATION_(check_greater_equal, >=)
#undef RUNNER_GTEST_RELATION_

template <typename T>
::testing::AssertionResult check_boolean(const char* text, const T& value, bool expected) {
    // An AssertionResult brings its own explanation, which the failure text has to include; other
    // types have only their truth value. The static_cast also admits types whose conversion to
    // bool is explicit, such as smart pointers.
    if constexpr (std::is_same_v<T, ::testing::AssertionResult>) {
        if (static_cast<bool>(value) == expected) {
            return ::testing::AssertionSuccess();
        }
        // Once the comparison has failed, the actual value must be the opposite of the expected
        // one, so `!expected` is what the expression gave: false when true was wanted.
        return failure(boolean_message(text, !expected, value.message()));
    } else {
        if (static_cast<bool>(value) == expected) {
            return ::testing::AssertionSuccess();
        }
        return failure(boolean_message(text, !expected));
    }
}

bool c_strings_equal(const char* left, const char* right, bool ignoring_case);
bool c_strings_equal(const wchar_t* left, const wchar_t* right, bool ignoring_case);

// The STREQ family, on narrow and on wide texts.
::testing::AssertionResult check_c_strings(const char* left_text, const char* right_text,
                                           const char* left, const char* right, bool equal,
                                           bool ignoring_case);
::testing::AssertionResult check_c_strings(const char* left_text, const char* right_text,
                                           const wchar_t* left, const wchar_t* right, bool equal,
                                           bool ignoring_case);

// The text of a number with the digits that tell floating-point values apart.
template <typename Float>
std::string precise_text(Float value) {
    std::ostringstream out;
    // This gives 8 significant digits for float and 17 for double. With the stream's default of 6,
    // the doubles 0.1 + 0.2 and 0.3 would both print as 0.3, and a failure would show two equal
    // numbers.
    out.precision(std::numeric_limits<Float>::digits10 + 2);
    out << value;
    return std::move(out).str();
}

// Within 4 units in the last place, as GoogleTest's FLOAT_EQ and DOUBLE_EQ; never for a NaN.
template <typename Float>
bool almost_equal(Float left, Float right) {
    if (std::isnan(left) || std::isnan(right)) {
        return false;
    }
    using Bits = std::conditional_t<sizeof(Float) == 4, std::uint32_t, std::uint64_t>;
    // Maps the sign-and-magnitude bits to unsigned integers that rise with the value, so that
    // subtracting two of them counts the representable steps between. For float, +0 and -0 both
    // become 0x80000000, the smallest positive value 0x80000001 and the smallest negative one
    // 0x7FFFFFFF, two steps apart across zero. `Float` has to be float or double: the copy takes 4
    // or 8 bytes.
    const auto biased = [](Float value) {
        Bits bits;
        std::memcpy(&bits, &value, sizeof(bits));
        constexpr Bits sign = Bits{1} << (sizeof(Bits) * 8 - 1);
        return (bits & sign) != 0 ? ~bits + 1 : sign | bits;
    };
    const Bits a = biased(left);
    const Bits b = biased(right);
    // Subtracting the smaller from the larger keeps the unsigned difference from wrapping. From
    // 1.0f (bits 0x3F800000), 0x3F800004 still counts as equal and 0x3F800005 does not. Infinity
    // lies one step past the largest finite value, so those two are equal here as well.
    return (a >= b ? a - b : b - a) <= 4;
}

template <typename Float>
::testing::AssertionResult check_float_equal(const char* left_text, const char* right_text,
                                             Float left, Float right) {
    if (almost_equal(left, right)) {
        return ::testing::AssertionSuccess();
    }
    return failure(
        equality_message(left_text, right_text, precise_text(left), precise_text(right)));
}

::testing::AssertionResult check_near(const char* first_text, const char* second_text,
                                      const char* tolerance_text, double first, double second,
                                      double tolerance);

// The predicate runs once, on const references, and the arguments are printed afterwards, so a
// failure shows their state after the call. `texts` and `arguments` must come in the same order,
// since the message pairs them by position.
template <typename Predicate, typename... Arguments>
::testing::AssertionResult check_predicate(const char* predicate_text,
                                           std::initializer_list<std::string_view> texts,
                                           const Predicate& predicate,
                                           const Arguments&... arguments) {
    if (predicate(arguments...)) {
        return ::testing::AssertionSuccess();
    }
    return failure(predicate_message(predicate_text, std::vector<std::string_view>(texts),
                                     std::vector<std::string>{terse_text(arguments)...}));
}

// Reports a failed assertion with the message streamed after it, if any.
class AssertHelper {
  public:
    // Only the pointer `message` is kept, so the text must be non-null and outlive the helper.
    AssertHelper(SourcePlace place, bool fatal, const char* message)
        : place_(place), fatal_(fatal), message_(message) {}

    // Assignment binds more loosely than `<<`, so in `helper = Message() << a << b` the whole
    // message is collected before this runs. Returning void lets a function returning void write
    // `return helper = ...` and leave at once. A newline separates the two texts only when both
    // are present.
    void operator=(const ::testing::Message& streamed) const {
        std::string text = message_;
        const std::string user = streamed.GetString();
        if (!user.empty()) {
            if (!text.empty()) {
                text += '\n';
            }
            text += user;
        }
        report_failure(place_, text, fatal_);
    }

  private:
    SourcePlace place_;
    bool fatal_;
    const char* message_;
};

// SUCCEED() records nothing; its message goes nowhere.
struct SuccessHelper {
    void operator=(const ::testing::Message&) const {}
};

#ifdef __cpp_exceptions
// Texts of what the statement threw, for the throw assertions' messages.
std::string current_exception_type();
std::string current_exception_description();
bool current_exception_is_std();
#endif

::testing::AssertionResult check_no_new_fatal_failure(const char* statement_text,
                                                      std::size_t fatal_before);

}  // namespace runner::gtest
