/*
 * Turns each listing and run callback into one JSON line. A callback adds members to a JsonLine in
 * the order they will appear and hands the finished text to write_line, whose result goes back to
 * the caller. on_test_finished sends measured benchmarks to bench_line; for the other outcomes
 * event_word picks the event and add_detail adds the closing member. No state is kept between
 * events: the counts come from the caller's ListingState and ReportState.
 */
#include "runner/format/json/json_formatter.hpp"

#include <string>
#include <type_traits>
#include <variant>

#include "platform/propagate.hpp"
#include "runner/format/json/json_line.hpp"
#include "runner/text/text_forms.hpp"

namespace runner::json {

// Flushes after every line, so that a reader gets an event when it happens and not when a buffer
// fills. A failed write returns before the flush.
IoResult JsonFormatter::write_line(std::string line) {
    RUNNER_RETURN_IF_ERROR(out_.write(line));
    return out_.flush();
}

IoResult JsonFormatter::on_listing_started() {
    return write_line(JsonLine{}.text("type", "suite").text("event", "discovery").finish());
}

IoResult JsonFormatter::on_test_listed(const TestRef& test, std::string_view kind) {
    const TestDescriptor& descriptor = *test.entry;
    JsonLine line;
    // These members are on every discovery line: a test without an ignore message gets an empty
    // string, where the modifiers below are left out.
    line.text("type", kind)
        .text("event", "discovered")
        .text("name", descriptor.name)
        .boolean("ignore", test.ignore)
        .text("ignore_message", descriptor.ignore_message.value_or(""))
        .text("source_path", descriptor.source_path)
        .count("start_line", descriptor.start_line)
        .count("start_col", descriptor.start_col)
        .count("end_line", descriptor.end_line)
        .count("end_col", descriptor.end_col);
    // The modifiers that discovery hands to CTest, each only when the test has it.
    if (!descriptor.labels.empty()) {
        line.texts("labels", descriptor.labels);
    }
    if (descriptor.timeout_seconds) {
        line.count("timeout", *descriptor.timeout_seconds);
    }
    if (descriptor.exclusive) {
        line.boolean("exclusive", true);
    }
    return write_line(line.finish());
}

IoResult JsonFormatter::on_listing_finished(const ListingState& state) {
    // The total is tests plus benchmarks, so 3 tests and 2 benchmarks give 5; ignored stands
    // beside it and is not added.
    return write_line(JsonLine{}
                          .text("type", "suite")
                          .text("event", "completed")
                          .count("tests", state.tests)
                          .count("benchmarks", state.benchmarks)
                          .count("total", state.tests + state.benchmarks)
                          .count("ignored", state.ignored)
                          .finish());
}

IoResult JsonFormatter::on_run_started(std::size_t test_count,
                                       std::optional<std::uint64_t> shuffle_seed) {
    JsonLine line;
    line.text("type", "suite").text("event", "started").count("test_count", test_count);
    // Tests whether there is a seed, not its value, so a seed of 0 is still written.
    if (shuffle_seed) {
        line.count("shuffle_seed", *shuffle_seed);
    }
    return write_line(line.finish());
}

IoResult JsonFormatter::on_test_started(const TestRef& test) {
    return write_line(JsonLine{}
                          .text("type", "test")
                          .text("event", "started")
                          .text("name", test.entry->name)
                          .finish());
}

// Not a result: a test that fails by its time limit gets a "failed" line with a reason from
// on_test_finished.
IoResult JsonFormatter::on_test_slow(const TestRef& test) {
    return write_line(JsonLine{}
                          .text("type", "test")
                          .text("event", "timeout")
                          .text("name", test.entry->name)
                          .finish());
}

namespace {

std::string bench_line(const TestDescriptor& descriptor, const BenchSamples& samples) {
    JsonLine line;
    line.text("type", "bench")
        .text("name", descriptor.name)
        .real("median", samples.median)
        .real("deviation", samples.deviation);
    // A rate of 0 leaves the member out, so readers cannot count on the key.
    if (samples.mb_per_second != 0) {
        line.count("mib_per_second", samples.mb_per_second);
    }
    return line.finish();
}

// Whatever is neither Ok nor Ignored counts as "failed", so a new alternative of TestOutcome is
// reported as a failure until it gets a case here. Bench does not reach this: on_test_finished
// returns before.
std::string_view event_word(const TestOutcome& outcome) {
    if (std::holds_alternative<outcome::Ok>(outcome)) {
        return "ok";
    }
    if (std::holds_alternative<outcome::Ignored>(outcome)) {
        return "ignored";
    }
    return "failed";
}

// The member that closes a result line, when the outcome carries one.
void add_detail(JsonLine& line, const TestDescriptor& descriptor, const TestOutcome& outcome) {
    if (const auto* failed = std::get_if<outcome::FailedWithMessage>(&outcome)) {
        line.text("message", failed->message);
    } else if (std::holds_alternative<outcome::TimeLimitFailed>(outcome)) {
        line.text("reason", "time limit exceeded");
    } else if (const auto* ignored = std::get_if<outcome::Ignored>(&outcome)) {
        if (const auto message = ignore_message(*ignored, descriptor)) {
            line.text("message", *message);
        }
    }
}

}  // namespace

IoResult JsonFormatter::on_test_finished(const FinishedTest& test, const ReportState& state) {
    // A measured benchmark leaves here, so its line carries neither exec_time nor captured output.
    // A benchmark with another outcome goes on and is written with type "test".
    if (const auto* bench = std::get_if<outcome::Bench>(&test.outcome)) {
        return write_line(bench_line(*test.entry, bench->samples));
    }
    JsonLine line;
    line.text("type", "test")
        .text("name", test.entry->name)
        .text("event", event_word(test.outcome));
    if (test.duration) {
        line.real("exec_time", to_seconds(*test.duration));
    }
    const bool is_ok = std::holds_alternative<outcome::Ok>(test.outcome);
    // Only Ok hides its output when show_output is off; an ignored test shows what it captured, as
    // a failed one does.
    if (!test.captured_output.empty() && (state.show_output || !is_ok)) {
        line.text("stdout", test.captured_output);
    }
    add_detail(line, *test.entry, test.outcome);
    return write_line(line.finish());
}

IoResult JsonFormatter::on_run_finished(const ReportState& state) {
    JsonLine line;
    // Only failures decide the event: 0 failed and 4 ignored is still "ok".
    line.text("type", "suite")
        .text("event", state.failed == 0 ? "ok" : "failed")
        .count("passed", state.passed)
        .count("failed", state.failed)
        .count("ignored", state.ignored)
        .count("measured", state.measured)
        .count("filtered_out", state.filtered_out);
    if (state.exec_time) {
        line.real("exec_time", to_seconds(*state.exec_time));
    }
    return write_line(line.finish());
}

}  // namespace runner::json
