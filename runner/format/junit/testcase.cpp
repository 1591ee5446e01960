/*
 * Turns one finished test into a JUnit testcase element. write_testcase takes the names and the
 * time, builds the opening tag as text, then lets the outcome pick the body: benchmark, ignored,
 * passed, timed out, or failed for whatever is left. Names, messages and properties are escaped
 * while the pieces are built, and captured output goes through as_cdata. The pieces reach the
 * writer in document order through write_pieces, so an error part way leaves the element
 * unfinished in the output.
 */
#include "runner/format/junit/testcase.hpp"

#include <initializer_list>
#include <optional>
#include <variant>

#include "platform/propagate.hpp"
#include "runner/format/junit/cdata.hpp"
#include "runner/format/junit/xml_attribute.hpp"
#include "runner/text/text_forms.hpp"

namespace runner::junit {
namespace {

// The message that a failed outcome carries; none for a bare failure. The console style shows
// only the outcome's own message, not a panic's.
std::optional<std::string_view> failure_message(const TestOutcome& outcome, CaseStyle style) {
    // A message given with the outcome counts in both styles, even an empty one, which still
    // yields a message attribute.
    if (const auto* failed = std::get_if<outcome::FailedWithMessage>(&outcome)) {
        return failed->message;
    }
    if (const auto* failed = std::get_if<outcome::Failed>(&outcome);
        failed != nullptr && style == CaseStyle::file) {
        // An empty panic message is treated as none, so the file style then falls back to the bare
        // failure element.
        if (!failed->panic_message.empty()) {
            return failed->panic_message;
        }
    }
    return std::nullopt;
}

std::string failure_piece(const TestOutcome& outcome, CaseStyle style) {
    const std::optional<std::string_view> message = failure_message(outcome, style);
    if (!message) {
        return "<failure type=\"assert\"/>";
    }
    if (style == CaseStyle::console) {
        return "<failure message=\"" + escape_attribute(*message) + "\" type=\"assert\"/>";
    }
    // For "a\nb" the attribute holds "a" and the element text holds both lines, with the line feed
    // escaped so that the document stays on one line.
    return "<failure message=\"" + escape_attribute(first_line(*message)) + "\" type=\"assert\">" +
           escape_text(*message) + "</failure>";
}

// "<skipped message=\"{reason}\"/>", or "<skipped/>" without a reason.
std::string skipped_piece(const std::optional<std::string_view>& reason) {
    if (!reason) {
        return "<skipped/>";
    }
    return "<skipped message=\"" + escape_attribute(*reason) + "\"/>";
}

}  // namespace

// The views must stay valid until the last write. Strings built inside a caller's braced list do,
// since they live until the end of the full call expression.
IoResult write_pieces(Writer& out, std::initializer_list<std::string_view> pieces) {
    for (const std::string_view piece : pieces) {
        RUNNER_RETURN_IF_ERROR(out.write(piece));
    }
    return {};
}

// The time goes in unescaped, so callers must pass plain number text. They also close the tag,
// with "/>" for an empty case or ">" before a body.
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

std::string properties_piece(const platform::TestProperties& properties) {
    if (properties.empty()) {
        return {};
    }
    std::string piece = "<properties>";
    for (const auto& [name, value] : properties) {
        piece += "<property name=\"" + escape_attribute(name) + "\" value=\"" +
                 escape_attribute(value) + "\"/>";
    }
    return piece + "</properties>";
}

// Without a line feed, find returns npos and substr keeps the whole message. A message that starts
// with one gives an empty line.
std::string_view first_line(std::string_view message) noexcept {
    return message.substr(0, message.find('\n'));
}

IoResult write_testcase(Writer& out, const FinishedTest& test, bool show_output, CaseStyle style) {
    const CaseNames names = case_names(*test.entry);
    // A reported time is zero when the run was not timed.
    const Duration duration =
        style == CaseStyle::file ? test.elapsed : test.duration.value_or(Duration::zero());
    const std::string time = shortest_decimal(to_seconds(duration));
    const std::string_view output = test.captured_output;

    if (const auto* bench = std::get_if<outcome::Bench>(&test.outcome)) {
        // A named string, because CaseNames holds only views. A benchmark "a::b" of kind unit gets
        // the class "benchmark::a", and its time is the sum of the samples instead of the
        // duration. Properties and captured output are not written for it.
        const std::string class_name = "benchmark::" + std::string(names.class_name);
        return write_pieces(out, {testcase_start(CaseNames{class_name, names.test_name},
                                                 shortest_decimal(bench->samples.sum)) +
                                  " />"});
    }
    // The recorded properties come first inside the case.
    const std::string start = testcase_start(names, time);
    const std::string opened = start + ">" + properties_piece(test.properties);
    if (const auto* ignored = std::get_if<outcome::Ignored>(&test.outcome)) {
        // Success without a write, so the caller cannot tell from the result that the case was
        // left out.
        if (style == CaseStyle::console) {
            return {};
        }
        return write_pieces(
            out, {opened, skipped_piece(ignore_message(*ignored, *test.entry)), "</testcase>"});
    }
    if (std::holds_alternative<outcome::Ok>(test.outcome)) {
        // The self-closing form is right only when nothing goes inside, so recorded properties
        // force an opened element even when output is hidden or empty.
        if ((output.empty() || !show_output) && test.properties.empty()) {
            return write_pieces(out, {start, "/>"});
        }
        if (output.empty() || !show_output) {
            return write_pieces(out, {opened, "</testcase>"});
        }
        return write_pieces(out, {start, ">" + properties_piece(test.properties) + "<system-out>",
                                  as_cdata(output), "</system-out>", "</testcase>"});
    }
    if (std::holds_alternative<outcome::TimeLimitFailed>(test.outcome)) {
        return write_pieces(out, {opened, "<failure type=\"timeout\"/>", "</testcase>"});
    }
    // What remains is a failure. Its captured output is written whatever show_output says, as that
    // flag is consulted for passed tests only.
    RUNNER_RETURN_IF_ERROR(write_pieces(out, {opened, failure_piece(test.outcome, style)}));
    if (!output.empty()) {
        RUNNER_RETURN_IF_ERROR(
            write_pieces(out, {"<system-out>", as_cdata(output), "</system-out>"}));
    }
    return write_pieces(out, {"</testcase>"});
}

}  // namespace runner::junit
