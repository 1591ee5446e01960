#include "runner/format/junit/junit_formatter.hpp"

#include <initializer_list>
#include <variant>

#include "platform/propagate.hpp"
#include "runner/format/junit/cdata.hpp"
#include "runner/format/junit/junit_names.hpp"
#include "runner/format/junit/xml_attribute.hpp"
#include "runner/text/text_forms.hpp"

namespace runner::junit {
namespace {

// Writes the pieces one write each, stopping at the first error.
IoResult write_pieces(Writer& out, std::initializer_list<std::string_view> pieces) {
    for (const std::string_view piece : pieces) {
        RETURN_IF_ERROR(out.write(piece));
    }
    return {};
}

// "<testcase classname=\"{class}\" name=\"{name}\" time=\"{time}\"", left open.
std::string testcase_start(const CaseNames& names, std::string_view time) {
    std::string piece = "<testcase classname=\"";
    piece += escape_attribute(names.class_name);
    piece += "\" name=\"";
    piece += escape_attribute(names.test_name);
    piece += "\" time=\"";
    piece += time;
    piece += '"';
    return piece;
}

std::string failure_piece(const TestOutcome& outcome) {
    if (const auto* failed = std::get_if<outcome::FailedWithMessage>(&outcome)) {
        return "<failure message=\"" + escape_attribute(failed->message) + "\" type=\"assert\"/>";
    }
    return "<failure type=\"assert\"/>";
}

}  // namespace

IoResult JunitFormatter::on_run_started(std::size_t, std::optional<std::uint64_t>) {
    RETURN_IF_ERROR(out_.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    return out_.flush();
}

IoResult JunitFormatter::write_testcase(const FinishedTest& test, bool show_output) {
    const CaseNames names = case_names(*test.entry);
    // A reported time is zero when the run was not timed.
    const Duration duration =
        times_ == TestTimes::measured ? test.elapsed : test.duration.value_or(Duration::zero());
    const std::string time = shortest_decimal(to_seconds(duration));
    const std::string_view output = test.captured_output;

    if (const auto* bench = std::get_if<outcome::Bench>(&test.outcome)) {
        const CaseNames bench_names{"benchmark::" + names.class_name, names.test_name};
        return write_pieces(
            out_, {testcase_start(bench_names, shortest_decimal(bench->samples.sum)) + " />"});
    }
    if (std::holds_alternative<outcome::Ignored>(test.outcome)) {
        return {};
    }
    const std::string start = testcase_start(names, time);
    if (std::holds_alternative<outcome::Ok>(test.outcome)) {
        if (output.empty() || !show_output) {
            return write_pieces(out_, {start, "/>"});
        }
        return write_pieces(
            out_, {start, "><system-out>", as_cdata(output), "</system-out>", "</testcase>"});
    }
    if (std::holds_alternative<outcome::TimeLimitFailed>(test.outcome)) {
        return write_pieces(out_, {start + ">", "<failure type=\"timeout\"/>", "</testcase>"});
    }
    RETURN_IF_ERROR(write_pieces(out_, {start + ">", failure_piece(test.outcome)}));
    if (!output.empty()) {
        RETURN_IF_ERROR(write_pieces(out_, {"<system-out>", as_cdata(output), "</system-out>"}));
    }
    return write_pieces(out_, {"</testcase>"});
}

IoResult JunitFormatter::on_run_finished(const ReportState& state) {
    const std::string suite =
        "<testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"" +
        std::to_string(state.failed) + "\" tests=\"" + std::to_string(state.total) +
        "\" skipped=\"" + std::to_string(state.ignored) + "\" >";
    RETURN_IF_ERROR(write_pieces(out_, {"<testsuites>", suite}));
    for (const FinishedTest& test : state.results) {
        RETURN_IF_ERROR(write_testcase(test, state.show_output));
    }
    RETURN_IF_ERROR(write_pieces(
        out_, {"<system-out/>", "<system-err/>", "</testsuite>", "</testsuites>", "\n"}));
    return out_.flush();
}

}  // namespace runner::junit
