#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runner/test_descriptor.hpp"

// The modifiers that a marker takes after its name (or after its rows):
// should_panic(), should_panic("text"), ignore(), ignore("reason"), labels("slow", "db"),
// timeout(seconds), exclusive().
//
// A marker keeps its modifiers in a constant of static storage (see RUNNER_MODIFIERS_), so that
// a descriptor may refer to what they hold, such as the texts of labels().
namespace runner::markers {

// The first of every marker's modifiers, so that the list is never empty.
struct NoModifier {};

struct ShouldPanicMarker {
    ShouldPanic value;
};

struct IgnoreMarker {
    std::optional<std::string_view> message;
};

template <std::size_t Count>
struct LabelsMarker {
    std::array<std::string_view, Count> values;
};

struct TimeoutMarker {
    std::uint64_t seconds;
};

struct ExclusiveMarker {};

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

// A label names the test in CTest's LABELS, a list whose items a semicolon separates.
template <typename... Texts>
constexpr LabelsMarker<sizeof...(Texts)> labels(const Texts&... texts) {
    static_assert(sizeof...(Texts) > 0, "labels(...) takes at least one label");
    LabelsMarker<sizeof...(Texts)> marker{{std::string_view(texts)...}};
    for (const std::string_view label : marker.values) {
        if (label.empty() || label.find(';') != std::string_view::npos) {
            throw "labels(...): a label is not empty and holds no ';'";
        }
    }
    return marker;
}

constexpr TimeoutMarker timeout(long long seconds) {
    if (seconds <= 0) {
        throw "timeout(seconds): the limit is a positive number of seconds";
    }
    return {static_cast<std::uint64_t>(seconds)};
}

constexpr ExclusiveMarker exclusive() {
    return {};
}

constexpr void apply(TestDescriptor&, NoModifier) {}
constexpr void apply(TestDescriptor& descriptor, ShouldPanicMarker marker) {
    descriptor.should_panic = marker.value;
}
constexpr void apply(TestDescriptor& descriptor, IgnoreMarker marker) {
    descriptor.ignore = true;
    descriptor.ignore_message = marker.message;
}
// `marker` is the marker's constant, which the descriptor's labels point into.
template <std::size_t Count>
constexpr void apply(TestDescriptor& descriptor, const LabelsMarker<Count>& marker) {
    descriptor.labels = marker.values;
}
constexpr void apply(TestDescriptor& descriptor, TimeoutMarker marker) {
    descriptor.timeout_seconds = marker.seconds;
}
constexpr void apply(TestDescriptor& descriptor, ExclusiveMarker) {
    descriptor.exclusive = true;
}

}  // namespace runner::markers
