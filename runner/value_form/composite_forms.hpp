#pragma once

// The forms of values made of other values: tuples, variants, maps and other ranges. Each
// element gets its own form through runner::text_form.

#include <concepts>
#include <cstddef>
#include <ranges>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

namespace runner {

template <typename T>
std::string text_form(const T& value);

template <typename T>
inline constexpr bool IS_TUPLE = false;
template <typename... Elements>
inline constexpr bool IS_TUPLE<std::tuple<Elements...>> = true;
template <typename First, typename Second>
inline constexpr bool IS_TUPLE<std::pair<First, Second>> = true;

template <typename T>
inline constexpr bool IS_VARIANT = false;
template <typename... Alternatives>
inline constexpr bool IS_VARIANT<std::variant<Alternatives...>> = true;

// A range whose elements are of its own type (a path is a range of paths) has no list form:
// it would never end.
template <typename T>
concept ListLike = std::ranges::range<const T> &&
    !std::same_as<std::remove_cvref_t<std::ranges::range_reference_t<const T>>, T>;

template <typename T>
concept MapLike = ListLike<T> && requires {
    typename T::key_type;
    typename T::mapped_type;
};

// "(a, b)"; one element "(a,)"; none "()".
template <typename Tuple>
std::string tuple_form(const Tuple& tuple) {
    std::string text = "(";
    std::apply(
        [&](const auto&... elements) {
            std::size_t index = 0;
            ((text += (index++ == 0 ? "" : ", "), text += text_form(elements)), ...);
        },
        tuple);
    if (std::tuple_size_v<Tuple> == 1) {
        text += ',';
    }
    text += ')';
    return text;
}

template <typename Variant>
std::string variant_form(const Variant& variant) {
    if (variant.valueless_by_exception()) {
        return "<valueless>";
    }
    return std::visit([](const auto& alternative) { return text_form(alternative); }, variant);
}

// "[a, b]" in iteration order.
template <typename Range>
std::string list_form(const Range& range) {
    std::string text = "[";
    bool first = true;
    for (const auto& element : range) {
        text += first ? "" : ", ";
        text += text_form(element);
        first = false;
    }
    text += ']';
    return text;
}

// "{k: v, k: v}" in iteration order.
template <typename Map>
std::string map_form(const Map& map) {
    std::string text = "{";
    bool first = true;
    for (const auto& [key, value] : map) {
        text += first ? "" : ", ";
        text += text_form(key);
        text += ": ";
        text += text_form(value);
        first = false;
    }
    text += '}';
    return text;
}

}  // namespace runner
