#pragma once

#include <string>
#include <string_view>
#include <vector>

// The texts of GoogleTest's failed assertions, from the expressions as written and the values'
// printed forms.
namespace runner::gtest {

// "Expected equality of these values:", each expression, and "Which is:" with its value where
// the value reads differently from the expression; "With diff:" and the diff of the values'
// lines when either prints over more than one.
std::string equality_message(std::string_view left_expression, std::string_view right_expression,
                             std::string_view left_value, std::string_view right_value,
                             bool ignoring_case = false);

// "Expected: (a) != (b), actual: 1 vs 1"; `qualifier` follows the second operand
// (" (ignoring case)").
std::string comparison_message(std::string_view left_expression, std::string_view operator_text,
                               std::string_view right_expression, std::string_view left_value,
                               std::string_view right_value, std::string_view qualifier = {});

// "Value of: b", "  Actual: false", "Expected: true"; `explanation` follows the actual value
// in parentheses when not empty.
std::string boolean_message(std::string_view expression, bool actual,
                            std::string_view explanation = {});

std::string near_message(std::string_view first_expression, std::string_view second_expression,
                         std::string_view tolerance_expression, std::string_view difference,
                         std::string_view first_value, std::string_view second_value,
                         std::string_view tolerance_value);

// "{predicate}({e1}, {e2}) evaluates to false, where" and a line per argument.
std::string predicate_message(std::string_view predicate,
                              const std::vector<std::string_view>& expressions,
                              const std::vector<std::string>& values);

// The throw assertions. `thrown` is empty when what was thrown is no std::exception.
std::string throw_nothing_message(std::string_view statement, std::string_view type);
std::string throw_other_message(std::string_view statement, std::string_view type,
                                std::string_view thrown_type, std::string_view description,
                                bool is_std_exception);
std::string any_throw_message(std::string_view statement);
std::string no_throw_message(std::string_view statement, std::string_view thrown_type,
                             std::string_view description, bool is_std_exception);

}  // namespace runner::gtest
