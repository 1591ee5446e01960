#include "runner/run/run_report.hpp"

#include "platform/propagate.hpp"

namespace runner {

IoResult RunReport::test_finished(FinishedTest finished) {
    RETURN_IF_ERROR(outputs_.on_test_finished(finished, state_));
    state_.record(std::move(finished));
    return {};
}

}  // namespace runner
