#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace runner {

enum class OptionKind { flag, value, repeatable };

// One row of the runner's option table.
struct OptionRow {
    // '\0' when the option has no one-letter form.
    char letter = '\0';
    // Empty when the option has no long form.
    std::string_view long_name;
    // Shown after the name in the help, for value and repeatable options.
    std::string_view value_hint;
    OptionKind kind = OptionKind::flag;
    // Lines separated by line feeds; the help re-fills them.
    std::string_view help;
    // Accepted but left out of the help listing.
    bool hidden = false;

    // The long name when there is one, else the letter; used by the duplicate message.
    std::string_view display_name() const {
        return long_name.empty() ? std::string_view(&letter, 1) : long_name;
    }
};

// Indices into the option table. The order is the help order and the order of the duplicate
// check, so it must not change.
enum class OptionId : std::size_t {
    include_ignored,
    ignored,
    force_run_in_process,
    exclude_should_panic,
    test,
    bench,
    list,
    fail_fast,
    help,
    logfile,
    no_capture,
    test_threads,
    skip,
    quiet,
    exact,
    color,
    format,
    show_output,
    unstable,
    report_time,
    ensure_time,
    shuffle,
    shuffle_seed,
    nocapture,
    workers,
};

inline constexpr std::size_t OPTION_COUNT = static_cast<std::size_t>(OptionId::workers) + 1;

const std::array<OptionRow, OPTION_COUNT>& option_table();

// The value of -Z that opens the unstable options.
inline constexpr std::string_view UNSTABLE_OPTIONS = "unstable-options";

const OptionRow& option_row(OptionId id);

}  // namespace runner
