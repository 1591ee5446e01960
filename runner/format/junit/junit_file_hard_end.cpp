/*
 * Adds the tests still running to the JUnit file, starting from the offsets and counts in the
 * shared progress. finish writes cases and closing pieces from cases_end on through one sink, sets
 * the file's length, and then rewrites the totals at totals_at through a second sink. When there
 * is no test to add, the file is left as it stands.
 */
#include "runner/format/junit/junit_file_hard_end.hpp"

#include "platform/fd_sink.hpp"
#include "platform/file_length.hpp"
#include "platform/monotonic_clock.hpp"
#include "runner/format/junit/cdata.hpp"
#include "runner/format/junit/junit_names.hpp"
#include "runner/format/junit/xml_attribute.hpp"
#include "runner/test_descriptor.hpp"

namespace runner::junit {
namespace {

void put_attribute(platform::FdSink& out, std::string_view text) {
    escape_to(text, [&out](std::string_view piece) { out.put(piece); });
}

// Nanoseconds as seconds with nine decimals: exact, and no floating point in a signal handler.
void put_seconds(platform::FdSink& out, std::int64_t nanoseconds) {
    // A negative duration is written as zero; cast as it is, it would become a huge unsigned
    // number.
    const auto whole = static_cast<std::uint64_t>(nanoseconds < 0 ? 0 : nanoseconds);
    out.put_count(whole / 1'000'000'000);
    out.put('.');
    char fraction[9];
    std::uint64_t rest = whole % 1'000'000'000;
    // Filled from the last digit back, which keeps the leading zeros: 1'050'000'000 gives
    // "1.050000000".
    for (int i = 8; i >= 0; --i) {
        fraction[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    out.put(std::string_view(fraction, sizeof fraction));
}

void put_running_case(platform::FdSink& out, const platform::HardEndTest& test,
                      platform::HardEndCause cause, std::int64_t now_ns) {
    const auto* descriptor = static_cast<const TestDescriptor*>(test.detail);
    // Without a descriptor the names cannot be derived, so the test appears under the class
    // "unknown" with the name its ticket gave.
    const CaseNames names =
        descriptor != nullptr ? case_names(*descriptor) : CaseNames{"unknown", test.name};
    out.put("<testcase classname=\"");
    put_attribute(out, names.class_name);
    out.put("\" name=\"");
    put_attribute(out, names.test_name);
    out.put("\" time=\"");
    put_seconds(out, now_ns - test.started_ns);
    out.put("\"><error message=\"");
    for (const std::string_view piece : cause) {
        put_attribute(out, piece);
    }
    out.put("\"/>");
    if (test.capture != nullptr) {
        test.capture->try_read(
            [&out](std::string_view output) {
                // The element is opened only once there is output, so an empty capture leaves no
                // empty system-out.
                if (!output.empty()) {
                    out.put("<system-out>");
                    cdata_to(output, [&out](std::string_view piece) { out.put(piece); });
                    out.put("</system-out>");
                }
            },
            platform::CAPTURE_READ_ATTEMPTS);
    }
    out.put("</testcase>");
}

}  // namespace

void JunitFileHardEnd::finish(const platform::RunningTests& running,
                              platform::HardEndCause cause) noexcept {
    const std::uint64_t totals_at = progress_.totals_at.load();
    // No document has begun, so there are no closing pieces to replace.
    if (totals_at == 0) {
        return;
    }
    const std::int64_t now_ns = platform::monotonic_now_ns();
    std::uint64_t errors = 0;
    platform::FdSink out(fd_, static_cast<off_t>(progress_.cases_end.load()));
    running.visit([&](const platform::RunningTestTicket& ticket) {
        char name[platform::RunningTests::NAME_CAPACITY];
        platform::HardEndTest test;
        // A ticket that cannot be read is passed over. A reported test already has its testcase,
        // and would otherwise appear and be counted twice.
        if (platform::read_running_test(ticket, name, test) && !running.is_reported(ticket)) {
            put_running_case(out, test, cause, now_ns);
            ++errors;
        }
    });
    if (errors == 0) {
        return;
    }
    out.put(SUITE_CLOSING);
    // Flushed first, so that the cases are in the file before its length is set to where they end;
    // nothing longer from before can then follow the closing pieces.
    out.flush();
    platform::set_file_length(fd_, static_cast<std::uint64_t>(out.offset()));
    char room[TOTALS_WIDTH];
    platform::FdSink totals(fd_, static_cast<off_t>(totals_at));
    // With 5 finished tests and 2 running ones this writes tests 7 and errors 2; failures and
    // skipped stay as the finished tests left them.
    totals.put(totals_text(Totals{.errors = errors,
                                  .failures = progress_.failures.load(),
                                  .tests = progress_.tests.load() + errors,
                                  .skipped = progress_.skipped.load()},
                           room));
}

}  // namespace runner::junit
