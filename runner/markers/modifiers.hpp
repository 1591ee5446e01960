#pragma once

#include <optional>
#include <string_view>

#include "runner/test_descriptor.hpp"

// The modifiers that a marker takes after its name (or after its rows):
// should_panic(), should_panic("text"), ignore(), ignore("reason").
namespace runner::markers {

struct ShouldPanicMarker {
    ShouldPanic value;
};

struct IgnoreMarker {
    std::optional<std::string_view> message;
};

constexpr ShouldPanicMarker should_panic() {
    return {ShouldPanic{ShouldPanic::Mode::yes, {}}};
}
constexpr ShouldPanicMarker should_panic(std::string_view expected) {
    return {ShouldPanic{ShouldPanic::Mode::yes_with_expected, expected}};
}
constexpr IgnoreMarker ignore() {
    return {std::nullopt};
}
constexpr IgnoreMarker ignore(std::string_view message) {
    return {message};
}

constexpr void apply(TestDescriptor& descriptor, ShouldPanicMarker marker) {
    descriptor.should_panic = marker.value;
}
constexpr void apply(TestDescriptor& descriptor, IgnoreMarker marker) {
    descriptor.ignore = true;
    descriptor.ignore_message = marker.message;
}

// What the modifiers of a table's marker set, for each of its cases.
struct CaseModifiers {
    bool ignore = false;
    std::optional<std::string_view> ignore_message;
    ShouldPanic should_panic;
};

constexpr void apply(CaseModifiers& modifiers, ShouldPanicMarker marker) {
    modifiers.should_panic = marker.value;
}
constexpr void apply(CaseModifiers& modifiers, IgnoreMarker marker) {
    modifiers.ignore = true;
    modifiers.ignore_message = marker.message;
}

}  // namespace runner::markers
