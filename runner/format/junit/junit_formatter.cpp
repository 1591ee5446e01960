/*
 * Writes the JUnit document to the report stream in two steps: the declaration when the run
 * starts, and all the rest when it ends. The cases wait in state.results because the suite element
 * before them carries the final counts.
 */
#include "runner/format/junit/junit_formatter.hpp"

#include <string>

#include "platform/propagate.hpp"
#include "runner/format/junit/testcase.hpp"

namespace runner::junit {

IoResult JunitFormatter::on_run_started(std::size_t, std::optional<std::uint64_t>) {
    RUNNER_RETURN_IF_ERROR(out_.write(DECLARATION));
    return out_.flush();
}

IoResult JunitFormatter::on_run_finished(const ReportState& state) {
    // The errors attribute is fixed at 0 here; failed tests are counted under failures.
    const std::string suite =
        "<testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"" +
        std::to_string(state.failed) + "\" tests=\"" + std::to_string(state.total) +
        "\" skipped=\"" + std::to_string(state.ignored) + "\" >";
    RUNNER_RETURN_IF_ERROR(write_pieces(out_, {"<testsuites>", suite}));
    for (const FinishedTest& test : state.results) {
        RUNNER_RETURN_IF_ERROR(write_testcase(out_, test, state.show_output, CaseStyle::console));
    }
    RUNNER_RETURN_IF_ERROR(write_pieces(
        out_, {"<system-out/>", "<system-err/>", "</testsuite>", "</testsuites>", "\n"}));
    return out_.flush();
}

}  // namespace runner::junit
