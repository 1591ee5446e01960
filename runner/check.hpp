#pragma once

// The checks of a test body. A failed check panics with its message and with the position of
// the check in the source (where the macro's name stands), which the panic report shows:
//
//     CHECK(condition)                  "assertion failed: {condition as written}"
//     CHECK_EQ(produced, expected)      "assertion `left == right` failed\n  left: ..."
//     CHECK_SOME(optional, "message")   yields the value; fails with the message alone
//     CHECK_SOME(optional)              yields the value; fails with EMPTY_OPTIONAL_MESSAGE
//
// CHECK_EQ prints both values through runner::TextForm (runner/text_form.hpp). Its expected
// value may contain commas; a produced value with commas outside parentheses needs its own
// parentheses.

#include <concepts>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>

#include "platform/panic.hpp"
#include "runner/text_form.hpp"

namespace runner {

inline constexpr std::string_view EMPTY_OPTIONAL_MESSAGE =
    "expected a value, found an empty optional";

namespace check_detail {

inline void check_condition(bool holds, std::string_view condition, std::source_location where) {
    if (!holds) {
        platform::panic("assertion failed: " + std::string(condition), where);
    }
}

// Integers of different types compare by value, so that a count equals the literal 1.
template <typename Left, typename Right>
bool values_equal(const Left& left, const Right& right) {
    if constexpr (TextFormNumber<Left> && TextFormNumber<Right>) {
        return std::cmp_equal(left, right);
    } else {
        return left == right;
    }
}

// Built from a braced list, so the produced value is evaluated before the expected one.
template <typename Left, typename Right>
struct Equality {
    const Left& left;
    const Right& right;

    void verify(std::source_location where) const {
        if (!values_equal(left, right)) {
            platform::panic("assertion `left == right` failed\n  left: " + text_form(left) +
                                "\n right: " + text_form(right),
                            where);
        }
    }
};

template <typename Left, typename Right>
Equality(const Left&, const Right&) -> Equality<Left, Right>;

// A temporary optional hands its value over; a named one lends it.
template <typename T>
T check_some(std::source_location where, std::optional<T>&& value,
             std::string_view message = EMPTY_OPTIONAL_MESSAGE) {
    if (!value.has_value()) {
        platform::panic(std::string(message), where);
    }
    return std::move(*value);
}

template <typename T>
T& check_some(std::source_location where, std::optional<T>& value,
              std::string_view message = EMPTY_OPTIONAL_MESSAGE) {
    if (!value.has_value()) {
        platform::panic(std::string(message), where);
    }
    return *value;
}

template <typename T>
const T& check_some(std::source_location where, const std::optional<T>& value,
                    std::string_view message = EMPTY_OPTIONAL_MESSAGE) {
    if (!value.has_value()) {
        platform::panic(std::string(message), where);
    }
    return *value;
}

}  // namespace check_detail

}  // namespace runner

#define CHECK(...)                                                                        \
    ::runner::check_detail::check_condition(static_cast<bool>(__VA_ARGS__), #__VA_ARGS__, \
                                            ::std::source_location::current())

#define CHECK_EQ(left, ...)                                         \
    ::runner::check_detail::Equality{(left), (__VA_ARGS__)}.verify( \
        ::std::source_location::current())

#define CHECK_SOME(...) \
    ::runner::check_detail::check_some(::std::source_location::current(), __VA_ARGS__)
