#pragma once

#include <cstddef>
#include <memory>

#include "runner/format/gtest_report/xml_file_hard_end.hpp"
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

// A layer's own documents of a run, which take the JUnit file's place: the XML file (may be null)
// and the JSON file (may be null).
struct LayerDocumentOutput {
    Writer* xml_file = nullptr;
    Writer* json_file = nullptr;
    LayerTestParameters (*parameters)(const TestDescriptor&) = nullptr;
    // Where the XML document stands for a hard end that completes it (may be null).
    gtest_report::XmlFileProgress* xml_progress = nullptr;
};

// Every output of a run, one event at a time: the log line (when `log_file` is not null),
// the chosen format (GoogleTest's console when `gtest_console` is not null), then the JUnit
// file's document (when `junit_file` is not null), whatever the format; with `layer_documents`,
// the layer's documents in place of the JUnit file's.
std::unique_ptr<ReportFormatter> make_run_report(
    const RunOptions& options, const ReportOutput& out, bool multithreaded, std::size_t name_width,
    Writer* log_file, const JunitFileOutput* junit_file = nullptr,
    const LayerDocumentOutput* layer_documents = nullptr,
    const OptionsOverlay::GTestConsole* gtest_console = nullptr);

// Every output of a listing: the format's line, then the log line (when `log_file` is not null).
std::unique_ptr<ReportFormatter> make_listing_report(const RunOptions& options,
                                                     const ReportOutput& out, Writer* log_file);

}  // namespace runner
