/*
 * Composes the failure texts of the assertions. The functions keep no state and evaluate nothing:
 * callers pass expressions and values already turned into text, and each function joins them in a
 * fixed wording. Equality failures additionally go through the line diff when a value spans lines,
 * and the two messages about an unwanted exception share what_was_thrown. The texts end without a
 * line break.
 */
#include "runner/gtest/messages.hpp"

#include "runner/gtest/line_diff.hpp"

namespace runner::gtest {
namespace {

void add_operand(std::string& text, std::string_view expression, std::string_view value) {
    text += "\n  ";
    text += expression;
    // A literal prints as itself, so for 5 the second line would only repeat the first; for a
    // variable n holding 5 it reads "Which is: 5".
    if (value != expression) {
        text += "\n    Which is: ";
        text += value;
    }
}

// "it throws T with description "d"", or "it throws T" when T is no std::exception.
std::string what_was_thrown(std::string_view thrown_type, std::string_view description,
                            bool is_std_exception) {
    std::string text = "it throws";
    // Type and description are used only for a std::exception; otherwise the text stops at "it
    // throws" and both arguments are ignored.
    if (is_std_exception) {
        text += " ";
        text += thrown_type;
        text += " with description \"";
        text += description;
        text += "\"";
    }
    return text;
}

}  // namespace

std::string equality_message(std::string_view left_expression, std::string_view right_expression,
                             std::string_view left_value, std::string_view right_value,
                             bool ignoring_case) {
    std::string text = "Expected equality of these values:";
    add_operand(text, left_expression, left_value);
    add_operand(text, right_expression, right_value);
    if (ignoring_case) {
        text += "\nIgnoring case";
    }
    const std::vector<std::string> left_lines = printed_lines(left_value);
    const std::vector<std::string> right_lines = printed_lines(right_value);
    // One side with several lines is enough. printed_lines never returns an empty list, so a size
    // of 1 on both sides means that no line break was split and a diff would add nothing.
    if (left_lines.size() > 1 || right_lines.size() > 1) {
        text += "\nWith diff:\n" + unified_diff(left_lines, right_lines);
    }
    return text;
}

// For a < b with 3 and 2 the text is "Expected: (a) < (b), actual: 3 vs 2". The qualifier follows
// the closing parenthesis directly, so it has to bring its own leading space.
std::string comparison_message(std::string_view left_expression, std::string_view operator_text,
                               std::string_view right_expression, std::string_view left_value,
                               std::string_view right_value, std::string_view qualifier) {
    std::string text = "Expected: (";
    text += left_expression;
    text += ") ";
    text += operator_text;
    text += " (";
    text += right_expression;
    text += ")";
    text += qualifier;
    text += ", actual: ";
    text += left_value;
    text += " vs ";
    text += right_value;
    return text;
}

// Takes the value that was found, and derives the expected one as its opposite, so it fits only a
// check that has failed. An empty explanation leaves out its parentheses too.
std::string boolean_message(std::string_view expression, bool actual,
                            std::string_view explanation) {
    std::string text = "Value of: ";
    text += expression;
    text += "\n  Actual: ";
    text += actual ? "true" : "false";
    if (!explanation.empty()) {
        text += " (";
        text += explanation;
        text += ")";
    }
    text += "\nExpected: ";
    text += actual ? "false" : "true";
    return text;
}

// The difference arrives as text and is not checked against the values, so the caller must have
// computed it from the same two operands.
std::string near_message(std::string_view first_expression, std::string_view second_expression,
                         std::string_view tolerance_expression, std::string_view difference,
                         std::string_view first_value, std::string_view second_value,
                         std::string_view tolerance_value) {
    std::string text = "The difference between ";
    text += first_expression;
    text += " and ";
    text += second_expression;
    text += " is ";
    text += difference;
    text += ", which exceeds ";
    text += tolerance_expression;
    text += ", where\n";
    text += first_expression;
    text += " evaluates to ";
    text += first_value;
    text += ",\n";
    text += second_expression;
    text += " evaluates to ";
    text += second_value;
    text += ", and\n";
    text += tolerance_expression;
    text += " evaluates to ";
    text += tolerance_value;
    text += ".";
    return text;
}

// For IsEven(n) with n at 3 the text is "IsEven(n) evaluates to false, where" and, on the next
// line, "n evaluates to 3".
std::string predicate_message(std::string_view predicate,
                              const std::vector<std::string_view>& expressions,
                              const std::vector<std::string>& values) {
    std::string text(predicate);
    text += "(";
    for (std::size_t i = 0; i < expressions.size(); ++i) {
        text += i == 0 ? "" : ", ";
        text += expressions[i];
    }
    text += ") evaluates to false, where";
    // The index runs over the expressions, so values must hold at least as many entries, in the
    // same order.
    for (std::size_t i = 0; i < expressions.size(); ++i) {
        text += "\n";
        text += expressions[i];
        text += " evaluates to ";
        text += values[i];
    }
    return text;
}

// Separate from throw_other_message because there is no thrown type or description to report.
std::string throw_nothing_message(std::string_view statement, std::string_view type) {
    std::string text = "Expected: ";
    text += statement;
    text += " throws an exception of type ";
    text += type;
    text += ".\n  Actual: it throws nothing.";
    return text;
}

std::string throw_other_message(std::string_view statement, std::string_view type,
                                std::string_view thrown_type, std::string_view description,
                                bool is_std_exception) {
    std::string text = "Expected: ";
    text += statement;
    text += " throws an exception of type ";
    text += type;
    text += ".\n  Actual: ";
    // Without a std::exception there is no description to show, so a fixed phrase stands in and
    // thrown_type is not used.
    text += is_std_exception ? what_was_thrown(thrown_type, description, true)
                             : "it throws a different type";
    text += ".";
    return text;
}

std::string any_throw_message(std::string_view statement) {
    std::string text = "Expected: ";
    text += statement;
    text += " throws an exception.\n  Actual: it doesn't.";
    return text;
}

std::string no_throw_message(std::string_view statement, std::string_view thrown_type,
                             std::string_view description, bool is_std_exception) {
    std::string text = "Expected: ";
    text += statement;
    text += " doesn't throw an exception.\n  Actual: ";
    // The helper ends without punctuation, so the full stop is added afterwards; for something
    // other than a std::exception the line reads "Actual: it throws."
    text += what_was_thrown(thrown_type, description, is_std_exception);
    text += ".";
    return text;
}

}  // namespace runner::gtest
