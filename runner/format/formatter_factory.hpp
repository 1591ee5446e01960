#pragma once

#include <cstddef>
#include <memory>

#include "runner/format/junit/junit_file_formatter.hpp"
#include "runner/format/writer.hpp"
#include "runner/options/run_options.hpp"
#include "runner/options_overlay.hpp"
#include "runner/report/report_formatter.hpp"

namespace runner {

// Where a format writes: the plain output, and the terminal over it when one is set up.
struct ReportOutput {
    Writer& plain;
    TerminalWriter* terminal = nullptr;
    bool use_color = false;
};

// The format that --format names for a run.
std::unique_ptr<ReportFormatter> make_run_formatter(const RunOptions& options,
                                                    const ReportOutput& out, bool multithreaded,
                                                    std::size_t name_width);

// The format of a listing: junit lists with the pretty format, and a listing has no colours.
std::unique_ptr<ReportFormatter> make_listing_formatter(const RunOptions& options,
                                                        const ReportOutput& out);

// The JUnit file that Bazel reads, and where it stands for the reports of hard ends.
struct JunitFileOutput {
    PositionalWriter& file;
    junit::JunitFileProgress& progress;
};

// Every output of a run, one event at a time: the log line (when `log_file` is not null),
// the chosen format (GoogleTest's console when `gtest_console` is not null), then the JUnit
// file's document (when `junit_file` is not null), whatever the format.
std::unique_ptr<ReportFormatter> make_run_report(
    const RunOptions& options, const ReportOutput& out, bool multithreaded, std::size_t name_width,
    Writer* log_file, const JunitFileOutput* junit_file = nullptr,
    const OptionsOverlay::GTestConsole* gtest_console = nullptr);

// Every output of a listing: the format's line, then the log line (when `log_file` is not null).
std::unique_ptr<ReportFormatter> make_listing_report(const RunOptions& options,
                                                     const ReportOutput& out, Writer* log_file);

}  // namespace runner
