/*
 * Tallies finished tests and offers filtered views of them. A group copies nothing: it pairs the
 * stored results with a predicate, so it has to be taken anew after each record, which may move
 * the vector's storage.
 */
#include "runner/report/report_state.hpp"

#include <utility>

namespace runner {
namespace {

template <typename... Kinds>
bool is_one_of(const TestOutcome& outcome) {
    return (std::holds_alternative<Kinds>(outcome) || ...);
}

}  // namespace

void ReportState::record(FinishedTest finished) {
    // The spelled-out return types make the cases yield the counters themselves, not copies. A
    // test past its time limit raises `failed` here, though failures() leaves it out.
    std::size_t& count = visit_outcome(
        finished.outcome, [&](const outcome::Ok&) -> std::size_t& { return passed; },
        [&](const outcome::Ignored&) -> std::size_t& { return ignored; },
        [&](const outcome::Bench&) -> std::size_t& { return measured; },
        [&](const auto&) -> std::size_t& { return failed; });
    ++count;
    results.push_back(std::move(finished));
}

ResultGroup ReportState::successes() const {
    return {results, &is_one_of<outcome::Ok>};
}

ResultGroup ReportState::failures() const {
    return {results, &is_one_of<outcome::Failed, outcome::FailedWithMessage>};
}

ResultGroup ReportState::ignored_tests() const {
    return {results, &is_one_of<outcome::Ignored>};
}

ResultGroup ReportState::time_limit_failures() const {
    return {results, &is_one_of<outcome::TimeLimitFailed>};
}

}  // namespace runner
