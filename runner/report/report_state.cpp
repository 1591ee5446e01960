#include "runner/report/report_state.hpp"

#include <utility>

namespace runner {
namespace {

template <typename... Kinds>
std::vector<const FinishedTest*> results_of_kind(const std::vector<FinishedTest>& results) {
    std::vector<const FinishedTest*> chosen;
    for (const FinishedTest& result : results) {
        if ((std::holds_alternative<Kinds>(result.outcome) || ...)) {
            chosen.push_back(&result);
        }
    }
    return chosen;
}

}  // namespace

void ReportState::record(FinishedTest finished) {
    std::size_t& count = visit_outcome(
        finished.outcome, [&](const outcome::Ok&) -> std::size_t& { return passed; },
        [&](const outcome::Ignored&) -> std::size_t& { return ignored; },
        [&](const outcome::Bench&) -> std::size_t& { return measured; },
        [&](const auto&) -> std::size_t& { return failed; });
    ++count;
    results.push_back(std::move(finished));
}

std::vector<const FinishedTest*> ReportState::successes() const {
    return results_of_kind<outcome::Ok>(results);
}

std::vector<const FinishedTest*> ReportState::failures() const {
    return results_of_kind<outcome::Failed, outcome::FailedWithMessage>(results);
}

std::vector<const FinishedTest*> ReportState::ignored_tests() const {
    return results_of_kind<outcome::Ignored>(results);
}

std::vector<const FinishedTest*> ReportState::time_limit_failures() const {
    return results_of_kind<outcome::TimeLimitFailed>(results);
}

}  // namespace runner
