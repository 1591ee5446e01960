#pragma once

#include <span>

#include "runner/options/run_options.hpp"
#include "runner/report/io_error.hpp"
#include "runner/report/report_formatter.hpp"
#include "runner/test_descriptor.hpp"

namespace runner {

// Lists the selected entries to the listing's outputs, in table order, never shuffled.
IoResult list_tests(std::span<const TestDescriptor* const> table, const RunOptions& options,
                    ReportFormatter& outputs);

}  // namespace runner
