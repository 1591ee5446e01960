#pragma once

// The text forms that a failed equality check prints for its two values.
//
// A type gets its form from a specialisation of `runner::TextForm`, which the program may add
// for its own types:
//
//     template <>
//     struct runner::TextForm<Money> {
//         static std::string of(const Money& money) { return runner::text_form(money.cents); }
//     };
//
// Forms of nested values (an optional of a list, a list of a user type) compose through
// `runner::text_form`.

#include <charconv>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runner/text/text_forms.hpp"

namespace runner {

template <typename T>
inline constexpr bool HAS_NO_TEXT_FORM = false;

template <typename T>
struct TextForm {
    static_assert(HAS_NO_TEXT_FORM<T>,
                  "this type has no text form: specialise runner::TextForm for it");
};

template <typename T>
std::string text_form(const T& value) {
    return TextForm<T>::of(value);
}

// Characters have no numeric form here: printing one as a number would mislead.
template <typename T>
concept TextFormNumber = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                         !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
                         !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

// Decimal digits, with a leading minus sign when negative.
template <TextFormNumber T>
struct TextForm<T> {
    static std::string of(T value) {
        char digits[48];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        return std::string(digits, end);
    }
};

template <>
struct TextForm<bool> {
    static std::string of(bool value) { return value ? "true" : "false"; }
};

template <>
struct TextForm<std::string> {
    static std::string of(const std::string& text) { return quote_text(text); }
};

template <>
struct TextForm<std::string_view> {
    static std::string of(std::string_view text) { return quote_text(text); }
};

template <>
struct TextForm<const char*> {
    static std::string of(const char* text) { return quote_text(text); }
};

// A string literal.
template <std::size_t N>
struct TextForm<char[N]> {
    static std::string of(const char (&text)[N]) { return quote_text(std::string_view(text)); }
};

template <>
struct TextForm<std::nullopt_t> {
    static std::string of(std::nullopt_t) { return "None"; }
};

template <typename T>
struct TextForm<std::optional<T>> {
    static std::string of(const std::optional<T>& value) {
        if (!value.has_value()) {
            return "None";
        }
        return "Some(" + text_form(*value) + ")";
    }
};

template <typename T, typename Allocator>
struct TextForm<std::vector<T, Allocator>> {
    static std::string of(const std::vector<T, Allocator>& values) {
        std::string text = "[";
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i != 0) {
                text += ", ";
            }
            text += text_form(values[i]);
        }
        text += ']';
        return text;
    }
};

}  // namespace runner
