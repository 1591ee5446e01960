#pragma once

#include <cstddef>
#include <memory>

#include "runner/format/report_formatter.hpp"
#include "runner/format/writer.hpp"
#include "runner/options/run_options.hpp"

namespace runner {

// Where a formatter writes: the plain output, and the terminal over it when one is set up.
struct ReportOutput {
    Writer& plain;
    TerminalWriter* terminal = nullptr;
    bool use_color = false;
};

std::unique_ptr<ReportFormatter> make_run_formatter(const RunOptions& options,
                                                    const ReportOutput& out, bool multithreaded,
                                                    std::size_t name_width);

// junit lists with the pretty format; a listing's pretty format has no colours.
std::unique_ptr<ReportFormatter> make_listing_formatter(const RunOptions& options,
                                                        const ReportOutput& out);

}  // namespace runner
