#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "runner/report/finished_test.hpp"
#include "runner/report/io_error.hpp"
#include "runner/report/listing_state.hpp"
#include "runner/report/report_state.hpp"
#include "runner/report/test_ref.hpp"

namespace runner {

// One output of a listing or run: a report format, or the log file. The run policy calls these
// from its coordinating thread, one at a time, in event order; any of them can fail with an
// output error, which ends the listing or run. An output flushes its writer once at the end of
// each event it writes, so that behind a buffer the event is one write. The defaults write
// nothing, so an output overrides only the events it reports.
class ReportFormatter {
  public:
    virtual ~ReportFormatter() = default;

    virtual IoResult on_listing_started() { return {}; }
    virtual IoResult on_test_listed(const TestRef&, std::string_view /*kind*/) { return {}; }
    virtual IoResult on_listing_finished(const ListingState&) { return {}; }

    virtual IoResult on_run_started(std::size_t /*test_count*/,
                                    std::optional<std::uint64_t> /*shuffle_seed*/) {
        return {};
    }
    // Every test the run will report, in the order the run takes them (shuffled when it
    // shuffles), before the first starts: a serial run starts them in this order.
    virtual IoResult on_run_planned(std::span<const TestRef> /*order*/) { return {}; }
    virtual IoResult on_test_started(const TestRef&) { return {}; }
    virtual IoResult on_test_slow(const TestRef&) { return {}; }
    // `state` does not yet count this test.
    virtual IoResult on_test_finished(const FinishedTest&, const ReportState& /*state*/) {
        return {};
    }
    // `state` counts every test of the run.
    virtual IoResult on_run_finished(const ReportState&) { return {}; }
};

}  // namespace runner
