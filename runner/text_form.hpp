#pragma once

// The text forms that a failed check prints for its values. A value's form is the first of:
//
//  1. a specialisation of `runner::TextForm` for its type, which the program may add for its
//     own types (the forms below of numbers, texts, optionals and vectors are such ones):
//
//         template <>
//         struct runner::TextForm<Money> {
//             static std::string of(const Money& money) { return runner::text_form(money.cents); }
//         };
//
//  2. for a class or an enum, its own `operator<<`;
//  3. the built-in forms: floating point numbers, characters, pointers, pairs and tuples,
//     variants, maps and other ranges (runner/value_form/);
//  4. for an enum, its underlying number;
//  5. "<{type name}>", so that any type that compares can be checked.
//
// Forms of nested values (an optional of a list, a list of a user type) compose through
// `runner::text_form`.

#include <bit>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "runner/text/text_forms.hpp"
#include "runner/value_form/composite_forms.hpp"
#include "runner/value_form/scalar_forms.hpp"
#include "runner/value_form/stream_form.hpp"
#include "runner/value_form/type_name.hpp"

namespace runner {

// A type has a form of this kind when its specialisation has `static std::string of(value)`.
template <typename T>
struct TextForm {};

template <typename T>
concept HasTextFormSpecialisation = requires(const T& value) {
    { TextForm<T>::of(value) } -> std::convertible_to<std::string>;
};

template <typename T>
std::string text_form(const T& value) {
    if constexpr (HasTextFormSpecialisation<T>) {
        return TextForm<T>::of(value);
    } else if constexpr (HasStreamForm<T>) {
        return stream_form(value);
    } else if constexpr (std::floating_point<T>) {
        return floating_form(value);
    } else if constexpr (std::same_as<T, char>) {
        return char_form(value);
    } else if constexpr (std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>) {
        return address_form(std::bit_cast<std::uintptr_t>(value));
    } else if constexpr (std::is_pointer_v<T>) {
        return address_form(reinterpret_cast<std::uintptr_t>(value));
    } else if constexpr (std::same_as<T, std::nullptr_t>) {
        return "null";
    } else if constexpr (IS_TUPLE<T>) {
        return tuple_form(value);
    } else if constexpr (IS_VARIANT<T>) {
        return variant_form(value);
    } else if constexpr (MapLike<T>) {
        return map_form(value);
    } else if constexpr (ListLike<T>) {
        return list_form(value);
    } else if constexpr (std::is_enum_v<T>) {
        using Underlying = std::underlying_type_t<T>;
        using Number =
            std::conditional_t<std::is_signed_v<Underlying>, long long, unsigned long long>;
        return text_form(static_cast<Number>(value));
    } else {
        return "<" + type_name(typeid(T)) + ">";
    }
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

// A C string; a null one is "null".
template <>
struct TextForm<const char*> {
    static std::string of(const char* text) { return text == nullptr ? "null" : quote_text(text); }
};

template <>
struct TextForm<char*> {
    static std::string of(const char* text) { return TextForm<const char*>::of(text); }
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
    static std::string of(const std::vector<T, Allocator>& values) { return list_form(values); }
};

}  // namespace runner
