/*
 * Builds the texts of failed checks by appending to one string, with no newline at the end. The
 * messages about exceptions start from condition_message, so they share its prefix. For an
 * expression that threw, current_thrown first turns the exception being handled into strings,
 * which threw_message then formats.
 */
#include "runner/check/check_messages.hpp"

#include <exception>

#include "platform/exception_type.hpp"
#include "runner/value_form/type_name.hpp"

namespace runner::check_detail {

std::string condition_message(std::string_view condition) {
    return "assertion failed: " + std::string(condition);
}

std::string comparison_message(std::string_view op, std::string_view left, std::string_view right) {
    std::string message = "assertion `left ";
    message += op;
    message += " right` failed\n  left: ";
    message += left;
    message += "\n right: ";
    message += right;
    return message;
}

std::string near_message(std::string_view left, std::string_view right,
                         std::string_view tolerance) {
    std::string message = "assertion `|left - right| <= tolerance` failed\n      left: ";
    message += left;
    message += "\n     right: ";
    message += right;
    message += "\n tolerance: ";
    message += tolerance;
    return message;
}

Thrown current_thrown() {
    const std::type_info* const type = platform::current_exception_type();
    Thrown thrown{type != nullptr ? type_name(*type) : "an unknown exception", std::nullopt};
    // Rethrowing gives typed access to the exception being handled; with none being handled, the
    // bare throw would call std::terminate. A thrown int ends in the catch-all and leaves `what`
    // absent.
    try {
        throw;
    } catch (const std::exception& exception) {
        thrown.what = exception.what();
    } catch (...) {
    }
    return thrown;
}

std::string did_not_throw_message(std::string_view expression, std::string_view type) {
    std::string message = condition_message(expression);
    message += " did not throw";
    if (!type.empty()) {
        message += ' ';
        message += type;
    }
    return message;
}

std::string threw_message(std::string_view expression, const Thrown& thrown,
                          std::string_view expected_type) {
    std::string message = condition_message(expression);
    message += " threw ";
    message += thrown.type;
    if (!expected_type.empty()) {
        message += ", not ";
        message += expected_type;
    }
    // Presence decides, not content: a std::exception whose what() is empty still adds the colon.
    if (thrown.what) {
        message += ": ";
        message += *thrown.what;
    }
    return message;
}

}  // namespace runner::check_detail
