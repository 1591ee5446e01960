#pragma once

#include <functional>
#include <optional>
#include <string>

#include "runner/runtime/panic.hpp"

namespace suite_tests {

// What a panic reported: its message and "{file}:{line}:{column}".
struct RecordedPanic {
    std::string message;
    std::string location;
};

// Runs `body` with a panic hook that records the report instead of writing it, and hands back
// the panic it raised, if any. The recorded message must be the one the exception carries.
inline std::optional<RecordedPanic> panic_of(const std::function<void()>& body) {
    static thread_local std::optional<RecordedPanic> reported;
    reported.reset();
    const platform::PanicHook previous =
        platform::set_panic_hook([](const platform::PanicInfo& info) {
            reported = RecordedPanic{std::string(info.message), std::string(info.location)};
        });
    std::optional<RecordedPanic> raised;
    try {
        body();
    } catch (const platform::Panic& panic) {
        raised = RecordedPanic{panic.message(), reported ? reported->location : "(not reported)"};
        if (!reported || reported->message != panic.message()) {
            raised->location = "(report and exception differ)";
        }
    }
    platform::set_panic_hook(previous);
    return raised;
}

}  // namespace suite_tests
