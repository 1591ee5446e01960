#pragma once

#include <cmath>
#include <concepts>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "runner/check/check_messages.hpp"
#include "runner/check/comparison.hpp"
#include "runner/runtime/expectation.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/runtime/panic_context.hpp"
#include "runner/runtime/test_skip.hpp"
#include "runner/text_form.hpp"

namespace runner {

inline constexpr std::string_view EMPTY_OPTIONAL_MESSAGE =
    "expected a value, found an empty optional";

namespace check_detail {

template <typename T>
concept NearNumber = std::is_arithmetic_v<T> && !std::same_as<T, bool>;

// What a failed check does: a CHECK panics, ending the test; an EXPECT reports and counts its
// failure, and the test goes on.
struct PanicOnFailure {
    [[noreturn]] static void fail(std::string message, const std::source_location& where) {
        platform::panic(std::move(message), where);
    }
};
struct RecordOnFailure {
    static void fail(std::string message, const std::source_location& where) {
        platform::fail_expectation(std::move(message), where);
    }
};

// A check at its position in the source. The check macros build one from their own name's
// position and call the member of their kind; a failure is raised at that position.
template <typename Failure>
struct BasicCheckAt {
    std::source_location where;

    void condition(bool holds, std::string_view text) const {
        if (!holds) {
            Failure::fail(condition_message(text), where);
        }
    }

    template <Relation relation, typename Left, typename Right>
    void compare(const Operands<Left, Right>& operands) const {
        if (!holds<relation>(operands.left, operands.right)) {
            Failure::fail(comparison_message(operator_text(relation), text_form(operands.left),
                                             text_form(operands.right)),
                          where);
        }
    }

    // Equal values pass, infinities included; a NaN anywhere fails.
    template <NearNumber Left, NearNumber Right, NearNumber Tolerance>
    void near(const NearOperands<Left, Right, Tolerance>& operands) const {
        using Common = std::common_type_t<Left, Right, Tolerance>;
        using Floating = std::conditional_t<std::floating_point<Common>, Common, double>;
        const auto left = static_cast<Floating>(operands.left);
        const auto right = static_cast<Floating>(operands.right);
        const auto tolerance = static_cast<Floating>(operands.tolerance);
        if (std::isnan(tolerance) || !(left == right || std::fabs(left - right) <= tolerance)) {
            Failure::fail(near_message(text_form(operands.left), text_form(operands.right),
                                       text_form(operands.tolerance)),
                          where);
        }
    }

    // A temporary optional hands its value over; a named one lends it.
    template <typename T>
    T some(std::optional<T>&& value, std::string_view message = EMPTY_OPTIONAL_MESSAGE) const {
        present(value.has_value(), message);
        return std::move(*value);
    }
    template <typename T>
    T& some(std::optional<T>& value, std::string_view message = EMPTY_OPTIONAL_MESSAGE) const {
        present(value.has_value(), message);
        return *value;
    }
    template <typename T>
    const T& some(const std::optional<T>& value,
                  std::string_view message = EMPTY_OPTIONAL_MESSAGE) const {
        present(value.has_value(), message);
        return *value;
    }

    // The expression checks run it inside a PanicCatch: a panic they catch is theirs to
    // report. Their own failure is raised after it ends. A test's skip is no throw of the
    // expression's: it goes on ending the test.
    template <typename Body>
    void throws(Body&& body, std::string_view expression) const {
        const bool threw = [&] {
            const platform::PanicCatch catching;
            try {
                body();
            } catch (const platform::TestSkip&) {
                throw;
            } catch (...) {
                return true;
            }
            return false;
        }();
        if (!threw) {
            Failure::fail(did_not_throw_message(expression), where);
        }
    }

    template <typename Expected, typename Body>
    void throws_as(Body&& body, std::string_view expression, std::string_view type) const {
        const std::optional<std::string> failure = [&]() -> std::optional<std::string> {
            const platform::PanicCatch catching;
            try {
                body();
            } catch (const platform::TestSkip&) {
                throw;
            } catch (const Expected&) {
                return std::nullopt;
            } catch (...) {
                return threw_message(expression, current_thrown(), type);
            }
            return did_not_throw_message(expression, type);
        }();
        if (failure) {
            Failure::fail(*failure, where);
        }
    }

    template <typename Body>
    void nothrow(Body&& body, std::string_view expression) const {
        const std::optional<std::string> failure = [&]() -> std::optional<std::string> {
            const platform::PanicCatch catching;
            try {
                body();
            } catch (const platform::TestSkip&) {
                throw;
            } catch (...) {
                return threw_message(expression, current_thrown());
            }
            return std::nullopt;
        }();
        if (failure) {
            Failure::fail(*failure, where);
        }
    }

  private:
    void present(bool has_value, std::string_view message) const {
        if (!has_value) {
            Failure::fail(std::string(message), where);
        }
    }
};

using CheckAt = BasicCheckAt<PanicOnFailure>;
using ExpectAt = BasicCheckAt<RecordOnFailure>;

}  // namespace check_detail

}  // namespace runner
