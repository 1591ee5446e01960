/*
 * Writes the end of a console run: the output and names of chosen groups of tests, then the line
 * with the verdict and the counts. write_run_end picks the groups from the report state,
 * write_section lays out each one, and write_run_summary comes last. Nothing here flushes after a
 * successful write; that is left to the caller.
 */
#include "runner/format/console/report_sections.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/propagate.hpp"
#include "platform/utf8.hpp"
#include "runner/text/text_forms.hpp"

namespace runner::console {
namespace {

// The captured output, and the runner's own message of a test that failed with one.
std::string shown_output(const FinishedTest& test) {
    std::string output = test.captured_output;
    if (const auto* failed = std::get_if<outcome::FailedWithMessage>(&test.outcome)) {
        output += "note: ";
        output += failed->message;
    }
    return output;
}

}  // namespace

// The header is written twice, first above the output blocks and then above the list of names.
// Blocks keep the group's order, while the names are sorted.
IoResult write_section(ConsoleOutput& out, std::string_view header, const ResultGroup& tests) {
    RUNNER_RETURN_IF_ERROR(out.write_plain(header));
    std::vector<std::string_view> names;
    names.reserve(tests.size());
    std::string blocks;
    for (const FinishedTest& test : tests) {
        // Recorded before the check for empty output, so a test that printed nothing is still
        // listed by name.
        names.push_back(test.entry->name);
        const std::string output = shown_output(test);
        if (output.empty()) {
            continue;
        }
        blocks += "---- ";
        blocks += test.entry->name;
        blocks += " stdout ----\n";
        // Shown lossily; the stored bytes stay as the test wrote them.
        blocks += platform::decode_utf8_lossy(output);
        blocks += '\n';
    }
    if (!blocks.empty()) {
        RUNNER_RETURN_IF_ERROR(out.write_plain("\n"));
        RUNNER_RETURN_IF_ERROR(out.write_plain(blocks));
    }
    RUNNER_RETURN_IF_ERROR(out.write_plain(header));
    // Sorted by character, not by number: "a2", "b", "a10" become "a10", "a2", "b".
    std::sort(names.begin(), names.end());
    for (const std::string_view name : names) {
        std::string line = "    ";
        line += name;
        line += '\n';
        RUNNER_RETURN_IF_ERROR(out.write_plain(line));
    }
    return {};
}

IoResult write_run_end(ConsoleOutput& out, const ReportState& state, RunEndSections sections) {
    if (state.show_output) {
        RUNNER_RETURN_IF_ERROR(write_section(out, "\nsuccesses:\n", state.successes()));
    }
    if (state.failed != 0) {
        // The group can be empty although the failed count is not zero; failures_when_empty then
        // decides whether its headers still appear.
        if (const auto failures = state.failures();
            !failures.empty() || sections.failures_when_empty) {
            RUNNER_RETURN_IF_ERROR(write_section(out, "\nfailures:\n", failures));
        }
        // Unlike the section above, this one is never shown empty.
        if (const auto timed_out = state.time_limit_failures();
            !timed_out.empty() && sections.time_limit_failures) {
            RUNNER_RETURN_IF_ERROR(
                write_section(out, "\nfailures (time limit exceeded):\n", timed_out));
        }
    }
    return write_run_summary(out, state);
}

IoResult write_run_summary(ConsoleOutput& out, const ReportState& state) {
    RUNNER_RETURN_IF_ERROR(out.write_plain("\ntest result: "));
    // The failed count alone decides the verdict: 3 passed, 0 failed and 1 ignored still reads
    // "ok".
    const bool ok = state.failed == 0;
    RUNNER_RETURN_IF_ERROR(out.write_colored(ok ? "ok" : "FAILED", ok ? Color::GREEN : Color::RED));
    std::string counts = ". ";
    counts += std::to_string(state.passed) + " passed; ";
    counts += std::to_string(state.failed) + " failed; ";
    counts += std::to_string(state.ignored) + " ignored; ";
    counts += std::to_string(state.measured) + " measured; ";
    counts += std::to_string(state.filtered_out) + " filtered out";
    RUNNER_RETURN_IF_ERROR(out.write_plain(counts));
    // Without a measured time this clause is left out, and the line ends after the counts.
    if (state.exec_time) {
        RUNNER_RETURN_IF_ERROR(
            out.write_plain("; finished in " + seconds_with_decimals(*state.exec_time, 2)));
    }
    return out.write_plain("\n\n");
}

}  // namespace runner::console
