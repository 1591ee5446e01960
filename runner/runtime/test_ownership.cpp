/*
 * Charges a failure on a thread to the test that the thread works for or, when that test has ended
 * or there is none, to a list of lines kept for the run. The ticket from current_test decides: its
 * table is asked to fail the test, and a refusal sends the failure to the list. Threads share that
 * list under one mutex, and take_late_failure_lines empties it. Apart from this, a thread-local
 * flag records whether threads created now should belong to no test.
 */
#include "runner/runtime/test_ownership.hpp"

#include <exception>
#include <mutex>
#include <utility>

#include "runner/runtime/exception_report.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/runtime/running_tests.hpp"

namespace platform {
namespace {

constinit thread_local bool new_threads_of_no_test = false;

std::mutex late_mutex;
// Never destroyed: a thread left behind may fail after static destructors ran.
std::vector<std::string>* late_lines = nullptr;

void add_late_failure(std::string line) {
    const std::lock_guard lock(late_mutex);
    if (late_lines == nullptr) {
        late_lines = new std::vector<std::string>();
    }
    late_lines->push_back(std::move(line));
}

std::string late_failure_line(const RunningTestTicket& test, std::string_view message,
                              std::string_view event) {
    std::string line;
    if (test.valid()) {
        line = "error: a thread of test `";
        line += test.name;
        line += "` ";
        line += event;
        line += " after the test had ended: ";
    } else {
        line = "error: a thread of no test ";
        line += event;
        line += ": ";
    }
    line += message;
    line += '\n';
    return line;
}

}  // namespace

ThreadOwner current_thread_owner() noexcept {
    const RunningTestTicket test = current_test();
    if (!test.valid()) {
        return {};
    }
    if (test.table->is_running(test)) {
        return {ThreadOwner::State::running, test.name};
    }
    return {ThreadOwner::State::ended, test.name};
}

// Keeping the earlier value lets these objects nest: when an inner one ends it puts back true, and
// the flag turns false again only with the outermost.
NewThreadsOfNoTest::NewThreadsOfNoTest() noexcept : outer_(new_threads_of_no_test) {
    new_threads_of_no_test = true;
}

NewThreadsOfNoTest::~NewThreadsOfNoTest() {
    new_threads_of_no_test = outer_;
}

bool NewThreadsOfNoTest::active() noexcept {
    return new_threads_of_no_test;
}

void fail_owning_test(std::string_view message, std::string_view event) noexcept {
    const RunningTestTicket test = current_test();
    // The table checks and marks in one step, so a test ending at this moment either takes the
    // failure or refuses it. Asking is_running first would leave a gap between the two.
    if (test.valid() && test.table->fail(test)) {
        return;
    }
    try {
        add_late_failure(late_failure_line(test, message, event));
    } catch (...) {
        // Out of memory: the failure is lost with the rest of what could not be written.
    }
}

void fail_owning_test_by_current_exception() noexcept {
    try {
        try {
            // Rethrows the exception being handled, so the caller must be inside a catch block;
            // with no exception in flight this ends in std::terminate.
            throw;
        } catch (const Panic& panic) {
            fail_owning_test(panic.message());
        } catch (const std::exception& error) {
            report_foreign_exception(current_exception_type_name(), error.what());
            fail_owning_test(error.what());
        } catch (...) {
            const std::string type_name = current_exception_type_name();
            report_foreign_exception(type_name, {});
            fail_owning_test("an exception of type `" + type_name + "`");
        }
    } catch (...) {
        // Taking the exception apart failed, most often for want of memory.
        fail_owning_test("the thread ended by an exception");
    }
}

bool has_late_failures() {
    const std::lock_guard lock(late_mutex);
    return late_lines != nullptr && !late_lines->empty();
}

std::vector<std::string> take_late_failure_lines() {
    const std::lock_guard lock(late_mutex);
    return late_lines != nullptr ? std::exchange(*late_lines, {}) : std::vector<std::string>();
}

}  // namespace platform
