#pragma once

// The failure messages of the checks, built from the value forms and source texts.

#include <optional>
#include <string>
#include <string_view>

namespace runner::check_detail {

// "assertion failed: {condition}"
std::string condition_message(std::string_view condition);

// "assertion `left {op} right` failed\n  left: {left}\n right: {right}"
std::string comparison_message(std::string_view op, std::string_view left, std::string_view right);

// "assertion `|left - right| <= tolerance` failed" and the three values on aligned lines.
std::string near_message(std::string_view left, std::string_view right, std::string_view tolerance);

// What a check that expected no exception caught: the thrown object's type, and what() when
// it is a std::exception. Read inside the handler that caught it.
struct Thrown {
    std::string type;
    std::optional<std::string> what;
};
Thrown current_thrown();

// "assertion failed: {expression} did not throw", or "... did not throw {type}" for a type.
std::string did_not_throw_message(std::string_view expression, std::string_view type = {});

// "assertion failed: {expression} threw {thrown}", with ", not {type}" when a type was
// expected, then ": {what}" for a std::exception.
std::string threw_message(std::string_view expression, const Thrown& thrown,
                          std::string_view expected_type = {});

}  // namespace runner::check_detail
