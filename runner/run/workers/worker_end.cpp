/*
 * Words how a worker process ended, from its wait status, and joins the two texts of its output
 * without repeating a shared start.
 */
#include "runner/run/workers/worker_end.hpp"

#include <optional>

#include "platform/signal_names.hpp"
#include "platform/wait_status.hpp"

namespace runner {

std::string worker_end_text(int wait_status) {
    std::string message;
    if (const std::optional<int> signal = platform::terminating_signal_of(wait_status)) {
        message += "was killed by signal " + std::to_string(*signal);
        const std::string_view name = platform::signal_name(*signal);
        if (!name.empty()) {
            message += " (" + std::string(name) + ")";
        }
    } else if (const std::optional<int> status = platform::exit_code_of(wait_status)) {
        message += "exited with status " + std::to_string(*status);
    } else {
        message += "ended";
    }
    return message;
}

std::string output_of_ended_worker(std::string_view streamed, std::string_view raw) {
    // "ab" and "abc" give "abc", as the raw text already holds what was streamed; "ab" and "cd"
    // give "abcd".
    if (raw.starts_with(streamed)) {
        return std::string(raw);
    }
    return std::string(streamed) + std::string(raw);
}

}  // namespace runner
