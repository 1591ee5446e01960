#include "runner/format/junit/junit_formatter.hpp"

#include <initializer_list>
#include <utility>
#include <variant>

#include "runner/format/junit/cdata.hpp"
#include "runner/format/junit/junit_names.hpp"
#include "runner/format/junit/xml_attribute.hpp"
#include "runner/text/text_forms.hpp"

namespace runner {

namespace {

// Writes the pieces one write each, stopping at the first error.
IoResult write_pieces(Writer& out, std::initializer_list<std::string_view> pieces) {
    for (const std::string_view piece : pieces) {
        if (auto written = out.write(piece); !written) {
            return written;
        }
    }
    return {};
}

// "<testcase classname=\"{class}\" name=\"{name}\" time=\"{time}\"", left open.
std::string testcase_start(const junit::CaseNames& names, std::string_view time) {
    std::string piece = "<testcase classname=\"";
    piece += junit::escape_attribute(names.class_name);
    piece += "\" name=\"";
    piece += junit::escape_attribute(names.test_name);
    piece += "\" time=\"";
    piece += time;
    piece += '"';
    return piece;
}

std::string failure_piece(const TestOutcome& outcome) {
    if (const auto* failed = std::get_if<outcome::FailedWithMessage>(&outcome)) {
        return "<failure message=\"" + junit::escape_attribute(failed->message) +
               "\" type=\"assert\"/>";
    }
    return "<failure type=\"assert\"/>";
}

}  // namespace

IoResult JunitFormatter::on_run_started(std::size_t, std::optional<std::uint64_t>) {
    if (auto written = out_.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"); !written) {
        return written;
    }
    return out_.flush();
}

IoResult JunitFormatter::on_test_finished(const TestDescriptor& descriptor,
                                          const TestOutcome& outcome,
                                          std::optional<Duration> duration,
                                          std::string_view captured_output, const ReportState&) {
    records_.push_back(
        {descriptor, outcome, duration.value_or(Duration::zero()), std::string(captured_output)});
    return {};
}

IoResult JunitFormatter::write_testcase(const Record& record, bool show_output) {
    const junit::CaseNames names = junit::case_names(record.descriptor);
    const std::string time = shortest_decimal(to_seconds(record.duration));
    const std::string_view output = record.captured_output;

    if (const auto* bench = std::get_if<outcome::Bench>(&record.outcome)) {
        const junit::CaseNames bench_names{"benchmark::" + names.class_name, names.test_name};
        return write_pieces(
            out_, {testcase_start(bench_names, shortest_decimal(bench->samples.sum)) + " />"});
    }
    if (std::holds_alternative<outcome::Ignored>(record.outcome)) {
        return {};
    }
    const std::string start = testcase_start(names, time);
    if (std::holds_alternative<outcome::Ok>(record.outcome)) {
        if (output.empty() || !show_output) {
            return write_pieces(out_, {start, "/>"});
        }
        return write_pieces(out_, {start, "><system-out>", junit::as_cdata(output), "</system-out>",
                                   "</testcase>"});
    }
    if (std::holds_alternative<outcome::TimeLimitFailed>(record.outcome)) {
        return write_pieces(out_, {start + ">", "<failure type=\"timeout\"/>", "</testcase>"});
    }
    if (auto written = write_pieces(out_, {start + ">", failure_piece(record.outcome)}); !written) {
        return written;
    }
    if (!output.empty()) {
        if (auto written =
                write_pieces(out_, {"<system-out>", junit::as_cdata(output), "</system-out>"});
            !written) {
            return written;
        }
    }
    return write_pieces(out_, {"</testcase>"});
}

std::expected<bool, IoError> JunitFormatter::on_run_finished(const ReportState& state) {
    // The document is written once; a second run starts from an empty list.
    const std::vector<Record> records = std::exchange(records_, {});
    const std::string suite =
        "<testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"" +
        std::to_string(state.failed) + "\" tests=\"" + std::to_string(state.total) +
        "\" skipped=\"" + std::to_string(state.ignored) + "\" >";
    if (auto written = write_pieces(out_, {"<testsuites>", suite}); !written) {
        return std::unexpected(written.error());
    }
    for (const Record& record : records) {
        if (auto written = write_testcase(record, state.show_output); !written) {
            return std::unexpected(written.error());
        }
    }
    if (auto written = write_pieces(
            out_, {"<system-out/>", "<system-err/>", "</testsuite>", "</testsuites>", "\n"});
        !written) {
        return std::unexpected(written.error());
    }
    if (auto flushed = out_.flush(); !flushed) {
        return std::unexpected(flushed.error());
    }
    return state.failed == 0;
}

}  // namespace runner
