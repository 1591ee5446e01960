#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "runner/format/io_error.hpp"
#include "runner/report/listing_state.hpp"
#include "runner/report/report_state.hpp"
#include "runner/report/test_outcome.hpp"
#include "runner/test_descriptor.hpp"

namespace runner {

// One report format. The run policy calls these from its coordinating thread, one at a time, in
// event order; any of them can fail with an output error, which ends the listing or run. The
// defaults write nothing, so a format overrides only the events it reports.
class ReportFormatter {
  public:
    virtual ~ReportFormatter() = default;

    virtual IoResult on_listing_started() { return {}; }
    virtual IoResult on_test_listed(const TestDescriptor&, std::string_view /*kind*/) { return {}; }
    virtual IoResult on_listing_finished(const ListingState&) { return {}; }

    virtual IoResult on_run_started(std::size_t /*test_count*/,
                                    std::optional<std::uint64_t> /*shuffle_seed*/) {
        return {};
    }
    virtual IoResult on_test_started(const TestDescriptor&) { return {}; }
    virtual IoResult on_test_slow(const TestDescriptor&) { return {}; }
    // `state` does not yet count this outcome.
    virtual IoResult on_test_finished(const TestDescriptor&, const TestOutcome&,
                                      std::optional<Duration> /*duration*/,
                                      std::string_view /*captured_output*/,
                                      const ReportState& /*state*/) {
        return {};
    }
    // True when no test failed.
    virtual std::expected<bool, IoError> on_run_finished(const ReportState& state) = 0;
};

}  // namespace runner
