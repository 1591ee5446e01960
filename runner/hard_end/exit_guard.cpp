#include "runner/hard_end/exit_guard.hpp"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/exit_hooks.hpp"
#include "platform/process.hpp"
#include "platform/process_id.hpp"
#include "platform/standard_streams.hpp"
#include "runner/hard_end/hard_end.hpp"
#include "runner/hard_end/report_gate.hpp"
#include "runner/runtime/failure_status.hpp"
#include "runner/runtime/running_tests.hpp"

namespace platform {
namespace {

int guarded_process = 0;
bool status_passes_through = false;

void write_text(std::string_view text) {
    write_all_to_fd(STDERR_FD, text);
}

bool any_test_running(const RunningTests& table) {
    bool any = false;
    table.visit_names([&any](std::string_view) { any = true; });
    return any;
}

bool exits_on_a_running_test() {
    const RunningTestTicket ticket = current_test();
    return ticket.valid() && ticket.table->is_running(ticket);
}

// Reads the table without locks: the thread that exits may be one that a lock holder waits for.
void end_if_tests_are_running(std::optional<int> status) {
    if (in_forked_child()) {
        // A copy of the run: it reports nothing and ends now with its status, leaving the run's
        // teardown (the static objects, the exit handlers of the start-up and before, the leak
        // check) to the run. quick_exit ends it so already.
        if (status) {
            exit_process_at_once(*status);
        }
        return;
    }
    if (current_process_id() != guarded_process || process_is_ending()) {
        return;
    }
    const RunningTests* table = published_running_tests();
    if (table == nullptr || !any_test_running(*table) || !close_report_gate()) {
        return;
    }
    report_running_tests_at_hard_end();
    char digits[16];
    std::string_view status_text;
    if (status) {
        const auto end = std::to_chars(digits, digits + sizeof digits, *status).ptr;
        status_text = std::string_view(digits, static_cast<std::size_t>(end - digits));
    }
    // A thread left behind by its test, or one that no test started, cuts the running tests
    // short: they are not what called exit.
    const bool by_a_running_test = exits_on_a_running_test();
    const std::string_view cause_start =
        by_a_running_test ? "the process exited"
                          : "a thread that no running test owns ended the process";
    write_text("error: ");
    write_text(cause_start);
    if (status) {
        write_text(" with status ");
        write_text(status_text);
    }
    write_text(by_a_running_test ? " while tests were running: " : "; tests still running: ");
    bool first = true;
    table->visit_names([&](std::string_view name) {
        write_text(first ? "" : ", ");
        write_text(name);
        first = false;
    });
    write_text("\n");
    const std::string_view with_status[] = {cause_start, " with status ", status_text};
    const std::string_view without_status[] = {cause_start};
    finish_hard_end_report(status ? HardEndCause(with_status) : HardEndCause(without_status));
    // Inside exit already: a second exit would be undefined.
    exit_process_at_once(status_passes_through && status ? *status : FAILURE_STATUS);
}

void on_exit_call(int status) {
    end_if_tests_are_running(status);
}

void on_quick_exit_call() {
    end_if_tests_are_running(std::nullopt);
}

}  // namespace

void install_exit_guard() {
    guarded_process = current_process_id();
    add_exit_hook(&on_exit_call);
    std::at_quick_exit(&on_quick_exit_call);
}

void release_exit_guard() {
    guarded_process = 0;
}

void pass_exit_status_through() {
    status_passes_through = true;
}

}  // namespace platform
