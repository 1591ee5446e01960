#pragma once

#include <span>

#include "runner/format/io_error.hpp"
#include "runner/format/report_formatter.hpp"
#include "runner/format/writer.hpp"
#include "runner/options/run_options.hpp"
#include "runner/test_descriptor.hpp"

namespace runner {

// Lists the selected entries in table order, never shuffled; the log file is null when not set.
IoResult list_tests(std::span<const TestDescriptor* const> table, const RunOptions& options,
                    ReportFormatter& formatter, Writer* log_file);

}  // namespace runner
