/*
 * Turns a skip into console text, a test part and a mark on the current record. The located form
 * hands in the part first, then runs the plain one. run_entry reads the mark after the fixture's
 * tear-down.
 */
#include "runner/gtest/skip.hpp"

#include "platform/standard_streams.hpp"
#include "runner/gtest/failures.hpp"
#include "runner/gtest/registry.hpp"
#include "runner/runtime/capture.hpp"
#include "runner/runtime/test_properties.hpp"

namespace runner::gtest {

void record_skip(std::string message, const char* file, int line) {
    if (file != nullptr && console_form()) {
        std::string shown = std::string(file) + ":" + std::to_string(line) + ": Skipped\n";
        shown += message;
        shown += '\n';
        (void)platform::write_thread_output(platform::STDOUT_FD, shown);
    }
    TestRecord* record = current_record();
    if (record == nullptr) {
        return;
    }
    const std::lock_guard lock(record->skip_mutex);
    if (!record->skipped) {
        // run_entry reads the message without the mutex, so it must be complete before the flag is
        // set, and later skips must leave it alone.
        record->skip_message = std::move(message);
        record->skipped = true;
    }
}

void record_skip_at(const char* file, int line, std::string message) {
    platform::record_test_part({platform::TestPart::Kind::skip, part_place(file, line), message});
    record_skip(std::move(message), file, line);
}

bool is_skipped() {
    // A test that failed is failed, whether it skipped or not.
    const TestRecord* record = current_record();
    return record != nullptr && record->skipped.load() && !has_failure();
}

}  // namespace runner::gtest
