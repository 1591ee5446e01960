#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runner/test_descriptor.hpp"

namespace runner {

enum class IgnoredPolicy { run_normally, run_ignored_too, run_only_ignored };
enum class ColorChoice { auto_detect, always, never };
enum class OutputFormat { pretty, terse, json, junit };

struct TimeThreshold {
    std::chrono::milliseconds warn;
    std::chrono::milliseconds critical;
};

// Present when --report-time or --ensure-time is given.
struct TimeOptions {
    // Enforce: a test at or past its critical time fails (--ensure-time).
    bool enforce = false;
    TimeThreshold unit{std::chrono::milliseconds(50), std::chrono::milliseconds(100)};
    TimeThreshold integration{std::chrono::milliseconds(500), std::chrono::milliseconds(1000)};
    TimeThreshold doctest{std::chrono::milliseconds(500), std::chrono::milliseconds(1000)};

    // The thresholds for a test kind; "other" is fixed at 60 s and 120 s.
    TimeThreshold threshold_for(TestKind kind) const {
        switch (kind) {
            case TestKind::unit:
                return unit;
            case TestKind::integration:
                return integration;
            case TestKind::documentation_example:
                return doctest;
            case TestKind::other:
                break;
        }
        return {std::chrono::milliseconds(60'000), std::chrono::milliseconds(120'000)};
    }
};

struct RunOptions {
    bool list = false;
    std::vector<std::string> filters;
    bool exact = false;
    std::vector<std::string> skip;
    IgnoredPolicy ignored_policy = IgnoredPolicy::run_normally;
    bool exclude_should_panic = false;
    bool run_tests = true;
    bool run_benchmarks = false;
    bool fail_fast = false;
    bool force_run_in_process = false;
    std::optional<std::string> logfile;
    bool no_capture = false;
    std::optional<std::size_t> test_threads;
    // --workers: the run's tests run in this many worker processes.
    std::optional<std::size_t> workers;
    ColorChoice color = ColorChoice::auto_detect;
    OutputFormat format = OutputFormat::pretty;
    // Whether --format or --quiet chose the format, rather than the default.
    bool format_chosen = false;
    bool show_output = false;
    bool shuffle = false;
    std::optional<std::uint64_t> shuffle_seed;
    std::optional<TimeOptions> time_options;
};

struct HelpRequested {
    // The complete help text, written by the caller to standard output as one piece.
    std::string text;
};

struct OptionsError {
    // Without the "error: " prefix.
    std::string text;
};

using OptionsOutcome = std::variant<RunOptions, HelpRequested, OptionsError>;

}  // namespace runner
