/*
 * Turns a failed assertion into a report and a count for the current test. The message first gains
 * the thread's trace lines, then is offered to a catcher; only a failure nobody catches is marked,
 * recorded as a test part and passed to the platform's expectation functions. The process-wide
 * console switch chooses the form of the report, and a death test's child sends it to standard
 * output. The queries at the end compare the platform's count of failures with the record's count
 * of fatal ones.
 */
#include "runner/gtest/failures.hpp"

#include <atomic>
#include <exception>
#include <vector>

#include "platform/forced_unwind.hpp"

#include "platform/standard_streams.hpp"
#include "runner/gtest/death_child.hpp"
#include "runner/gtest/failure_catcher.hpp"
#include "runner/gtest/registry.hpp"
#include "runner/runtime/capture.hpp"
#include "runner/runtime/expectation.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/runtime/test_properties.hpp"
#include "runner/runtime/test_skip.hpp"

namespace runner::gtest {
namespace {

// The file is held as a bare pointer, so its text must outlive the trace.
struct TraceLine {
    const char* file;
    int line;
    std::string message;
};

thread_local std::vector<TraceLine> traces;

std::atomic<bool> console_failures{false};

// GoogleTest's place of a failure: the line, never the column.
std::string console_place(SourcePlace place) {
    std::string text = place.file;
    if (place.line > 0) {
        text += ":" + std::to_string(place.line);
    }
    return text;
}

std::string place_text(SourcePlace place) {
    std::string text = place.file;
    if (place.line <= 0) {
        return text;
    }
    text += ":" + std::to_string(place.line);
    if (place.column > 0) {
        text += ":" + std::to_string(place.column);
    }
    return text;
}

}  // namespace

std::string part_place(const char* file, int line) {
    std::string text = file;
    if (line > 0) {
        text += ":" + std::to_string(line);
    }
    return text;
}

void report_failure(SourcePlace place, std::string_view message, bool fatal) {
    std::string text(message);
    if (!traces.empty()) {
        text += "\nGoogle Test trace:";
        for (auto trace = traces.rbegin(); trace != traces.rend(); ++trace) {
            text += "\n";
            text += trace->file;
            text += ":" + std::to_string(trace->line) + ": " + trace->message;
        }
    }
    // Asked before anything is counted or recorded, so a caught failure leaves no mark on the
    // test. The trace lines are already in the text the catcher keeps.
    if (catch_failure(part_place(place.file, place.line), text, fatal)) {
        return;
    }
    // A fatal failure is marked first: whoever reads the report may rely on the mark.
    if (fatal) {
        if (TestRecord* record = current_record()) {
            ++record->fatal;
        }
    }
    platform::record_test_part(
        {platform::TestPart::Kind::failure, part_place(place.file, place.line), text});
    if (chosen_death_statement() == nullptr) {
        if (console_form()) {
            // Built before the text is moved from in the next statement.
            std::string report = console_place(place) + ": Failure\n" + text + "\n";
            platform::fail_expectation_reported(std::move(text), report);
            return;
        }
        platform::fail_expectation_at(std::move(text), place_text(place));
        return;
    }
    // In a death test's child the failure is counted, but its report goes to standard output:
    // the parent matches the pattern against the child's standard error, which must hold only
    // what the statement wrote, never the test's own failures.
    platform::CaptureBuffer report;
    // The tap that was in place is kept and put back before the report is written out, so that an
    // outer capture goes on as before.
    platform::CaptureBuffer* const previous =
        platform::set_thread_stream_tap(platform::STDERR_FD, &report);
    platform::fail_expectation_at(std::move(text), place_text(place));
    platform::set_thread_stream_tap(platform::STDERR_FD, previous);
    platform::write_thread_output(platform::STDOUT_FD, report.take());
}

void use_console_form() {
    console_failures = true;
}

bool console_form() {
    return console_failures.load(std::memory_order_relaxed);
}

void report_hook_exception(std::string_view hook) {
    // Comes before the handlers below, since their catch (...) would otherwise swallow the
    // unwinding of a thread that is ending.
    platform::rethrow_if_forced_unwind();
    std::string message;
    try {
        throw;
    } catch (const platform::Panic&) {
        throw;
    } catch (const platform::TestSkip&) {
        throw;
    } catch (const std::exception& error) {
        message = "C++ exception with description \"";
        message += error.what();
        message += "\" thrown in ";
    } catch (...) {
        message = "Unknown C++ exception thrown in ";
    }
    message += hook;
    message += '.';
    report_failure({"unknown file", 0, 0}, message, true);
}

bool has_failure() {
    return platform::failed_expectations() > 0;
}

bool has_fatal_failure() {
    return fatal_failures() > 0;
}

std::size_t fatal_failures() {
    const TestRecord* record = current_record();
    return record != nullptr ? record->fatal.load() : 0;
}

bool has_nonfatal_failure() {
    // Fatal failures are part of the total, so only a surplus counts: 3 failures with 1 fatal give
    // true, 1 failure that is fatal gives false.
    return platform::failed_expectations() > fatal_failures();
}

ScopedTrace::ScopedTrace(const char* file, int line, std::string message) {
    traces.push_back({file, line, std::move(message)});
}

ScopedTrace::~ScopedTrace() {
    // Removes the thread's latest trace whichever object put it there, so traces must end on their
    // own thread, last one first.
    traces.pop_back();
}

}  // namespace runner::gtest
