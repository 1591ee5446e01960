#pragma once

#include <memory>
#include <vector>

#include "runner/report/report_formatter.hpp"

namespace runner {

// Several outputs as one: every event goes to each output in the order they were added, and
// the first output error ends the event there.
class FanOut final : public ReportFormatter {
  public:
    void add(std::unique_ptr<ReportFormatter> output);

    IoResult on_listing_started() override;
    IoResult on_test_listed(const TestRef& test, std::string_view kind) override;
    IoResult on_listing_finished(const ListingState& state) override;

    IoResult on_run_started(std::size_t test_count,
                            std::optional<std::uint64_t> shuffle_seed) override;
    IoResult on_run_planned(std::span<const TestRef> order) override;
    IoResult on_test_started(const TestRef& test) override;
    IoResult on_test_slow(const TestRef& test) override;
    IoResult on_test_finished(const FinishedTest& test, const ReportState& state) override;
    IoResult on_run_finished(const ReportState& state) override;

  private:
    template <typename Event>
    IoResult each(Event&& event);

    std::vector<std::unique_ptr<ReportFormatter>> outputs_;
};

}  // namespace runner
