#pragma once

#include <concepts>
#include <string_view>
#include <utility>

namespace runner::check_detail {

enum class Relation { equal, not_equal, less, less_equal, greater, greater_equal };

// The operator as written in C++.
constexpr std::string_view operator_text(Relation relation) {
    switch (relation) {
        case Relation::equal:
            return "==";
        case Relation::not_equal:
            return "!=";
        case Relation::less:
            return "<";
        case Relation::less_equal:
            return "<=";
        case Relation::greater:
            return ">";
        case Relation::greater_equal:
            return ">=";
    }
    return "?";
}

// Integers of different types compare by value, so that a count equals the literal 1 and the
// largest count is not equal to -1. Characters take part through their promoted values.
template <typename T>
concept ComparedByValue = std::integral<T> && !std::same_as<T, bool>;

template <Relation relation, typename Left, typename Right>
bool holds(const Left& left, const Right& right) {
    if constexpr (ComparedByValue<Left> && ComparedByValue<Right>) {
        if constexpr (relation == Relation::equal) {
            return std::cmp_equal(+left, +right);
        } else if constexpr (relation == Relation::not_equal) {
            return std::cmp_not_equal(+left, +right);
        } else if constexpr (relation == Relation::less) {
            return std::cmp_less(+left, +right);
        } else if constexpr (relation == Relation::less_equal) {
            return std::cmp_less_equal(+left, +right);
        } else if constexpr (relation == Relation::greater) {
            return std::cmp_greater(+left, +right);
        } else {
            return std::cmp_greater_equal(+left, +right);
        }
    } else if constexpr (relation == Relation::equal) {
        return left == right;
    } else if constexpr (relation == Relation::not_equal) {
        return left != right;
    } else if constexpr (relation == Relation::less) {
        return left < right;
    } else if constexpr (relation == Relation::less_equal) {
        return left <= right;
    } else if constexpr (relation == Relation::greater) {
        return left > right;
    } else {
        return left >= right;
    }
}

// Built from a braced list, so the left operand is evaluated before the right one.
template <typename Left, typename Right>
struct Operands {
    const Left& left;
    const Right& right;
};

template <typename Left, typename Right>
Operands(const Left&, const Right&) -> Operands<Left, Right>;

template <typename Left, typename Right, typename Tolerance>
struct NearOperands {
    const Left& left;
    const Right& right;
    const Tolerance& tolerance;
};

template <typename Left, typename Right, typename Tolerance>
NearOperands(const Left&, const Right&, const Tolerance&) -> NearOperands<Left, Right, Tolerance>;

}  // namespace runner::check_detail
