/*
 * Keeps a JUnit file up to date by writing at remembered offsets: totals_at_ marks the totals and
 * cases_end_ the end of the last testcase. on_run_started sets both, so it must come before the
 * first on_test_finished. Progress is stored only after the writes it describes have succeeded.
 */
#include "runner/format/junit/junit_file_formatter.hpp"

#include <algorithm>
#include <charconv>
#include <string>
#include <variant>

#include "platform/propagate.hpp"
#include "runner/format/junit/testcase.hpp"

namespace runner::junit {
namespace {

constexpr std::string_view SUITE_OPENING =
    "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" ";

}  // namespace

// The spaces put in first pad the text, whatever the number of digits. The room suffices for the
// largest counts: 41 characters of names and quotes plus four numbers of up to 20 digits make 121
// of 128.
std::string_view totals_text(const Totals& totals, std::span<char, TOTALS_WIDTH> room) noexcept {
    std::fill(room.begin(), room.end(), ' ');
    char* at = room.data();
    char* const end = room.data() + room.size();
    const auto put = [&at](std::string_view text) {
        std::copy(text.begin(), text.end(), at);
        at += text.size();
    };
    const std::pair<std::string_view, std::uint64_t> counts[] = {
        {"errors=\"", totals.errors},
        {"\" failures=\"", totals.failures},
        {"\" tests=\"", totals.tests},
        {"\" skipped=\"", totals.skipped},
    };
    for (const auto& [name, count] : counts) {
        put(name);
        at = std::to_chars(at, end, count).ptr;
    }
    put("\"");
    return std::string_view(room.data(), room.size());
}

IoResult JunitFileFormatter::on_run_started(std::size_t, std::optional<std::uint64_t>) {
    std::string head = std::string(DECLARATION) + std::string(SUITE_OPENING);
    totals_at_ = head.size();
    char room[TOTALS_WIDTH];
    head += totals_text(totals_, room);
    head += '>';
    cases_end_ = head.size();
    RUNNER_RETURN_IF_ERROR(out_.write_at(0, head + std::string(SUITE_CLOSING)));
    // totals_at goes last because a hard end takes a nonzero value as the sign that the document
    // has begun, and then relies on cases_end.
    progress_.cases_end.store(cases_end_);
    progress_.totals_at.store(totals_at_);
    return {};
}

IoResult JunitFileFormatter::on_test_finished(const FinishedTest& test, const ReportState& state) {
    StringWriter testcase;
    RUNNER_RETURN_IF_ERROR(write_testcase(testcase, test, state.show_output, CaseStyle::file));
    RUNNER_RETURN_IF_ERROR(out_.write_at(cases_end_, testcase.text() + std::string(SUITE_CLOSING)));
    // Moves past the testcase only, not the closing pieces, so that the next case overwrites them:
    // 300 and a case of 80 bytes give 380.
    cases_end_ += testcase.text().size();
    ++totals_.tests;
    if (is_failure(test.outcome)) {
        ++totals_.failures;
    } else if (std::holds_alternative<outcome::Ignored>(test.outcome)) {
        ++totals_.skipped;
    }
    RUNNER_RETURN_IF_ERROR(write_totals());
    progress_.cases_end.store(cases_end_);
    progress_.tests.store(totals_.tests);
    progress_.failures.store(totals_.failures);
    progress_.skipped.store(totals_.skipped);
    return {};
}

IoResult JunitFileFormatter::write_totals() {
    char room[TOTALS_WIDTH];
    return out_.write_at(totals_at_, totals_text(totals_, room));
}

}  // namespace runner::junit
