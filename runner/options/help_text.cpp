/*
 * Assembles the whole help as one string and prints nothing. The usage line comes first, then an
 * entry for each option row that is not hidden, then fixed paragraphs and an aligned list of test
 * markers. The option entries come from the option table through layout_option_entry, so a changed
 * row shows up here by itself, while the paragraphs and marker descriptions are literal text that
 * must be kept in step by hand.
 */
#include "runner/options/help_text.hpp"

#include <algorithm>
#include <vector>

#include "runner/options/help_layout.hpp"
#include "runner/options/option_table.hpp"

namespace runner {
namespace {

// Copied into the help as it stands, without re-filling, so the line breaks here are the ones
// shown. The empty line at the end separates it from the test attributes.
constexpr std::string_view CLOSING_PARAGRAPHS =
    R"(The FILTER string is tested against the name of all tests, and only those
tests whose names contain the filter are run. Multiple filter strings may
be passed, which will run all tests matching any of the filters.

By default, all tests are run in parallel. This can be altered with the
--test-threads flag when running tests (set it to 1).

By default, the tests are run in alphabetical order. Use --shuffle to run
the tests in random order. Pass the generated "shuffle seed" to
--shuffle-seed to run the tests in the same order again. Note that
--shuffle and --shuffle-seed do not affect whether the tests are run in
parallel.

All tests have their standard output and standard error captured by default.
This can be overridden with the --no-capture flag to a value other than "0".
Logging is not captured by default.

)";

// How tests are declared in this project's sources (runner/test_markers.hpp).
struct AttributeEntry {
    std::string_view marker;
    // Already broken into rows by hand; test_attributes indents them but does not wrap them.
    std::vector<std::string_view> lines;
};

std::vector<AttributeEntry> attribute_entries() {
    return {
        {"`TC(name)`", {"The function is a test to be run. It takes no", "arguments."}},
        {"`BM(name)`",
         {"The function is a benchmark to be run. It takes one",
          "argument, `bencher`, the benchmark's timing handle."}},
        {"`should_panic()`",
         {"Given with TC, as in `TC(name, should_panic())`: the",
          "test passes only if its code panics (an assertion",
          "failure or an explicit panic). `should_panic(\"text\")`",
          "also requires the failure message to contain \"text\"."}},
        {"`ignore()`",
         {"Given with TC, as in `TC(name, ignore())`: the runner",
          "skips the test in normal runs; --ignored or",
          "--include-ignored runs it. `ignore(\"reason\")` gives",
          "the reason that the report shows."}},
    };
}

// Lines up the descriptions in two passes: the first finds the longest marker, the second pads
// every marker to that width.
std::string test_attributes() {
    const auto entries = attribute_entries();
    std::size_t marker_width = 0;
    for (const auto& entry : entries) {
        marker_width = std::max(marker_width, entry.marker.size());
    }
    // Four leading spaces, the marker column and the three characters of " - ". The longest
    // marker, `should_panic()` with its backquotes, has 16 characters, so later lines start after
    // 23 spaces.
    const std::string indent(4 + marker_width + 3, ' ');

    std::string text = "Test Attributes:\n\n";
    for (const auto& entry : entries) {
        text += "    ";
        text += entry.marker;
        text.append(marker_width - entry.marker.size(), ' ');
        text += " - ";
        for (std::size_t i = 0; i < entry.lines.size(); ++i) {
            if (i > 0) {
                text += indent;
            }
            text += entry.lines[i];
            text += '\n';
        }
    }
    return text;
}

}  // namespace

std::string help_text(std::string_view program_name) {
    std::string text = "Usage: ";
    text += program_name;
    text += " [OPTIONS] [FILTERS...]\n\nOptions:\n";

    bool first = true;
    // Hidden rows are skipped before the separator is added, so they leave no blank line behind.
    for (const OptionRow& row : option_table()) {
        if (row.hidden) {
            continue;
        }
        // An entry has no final line feed, so one is put before each entry except the first.
        if (!first) {
            text += '\n';
        }
        first = false;
        text += layout_option_entry(row);
    }
    // The first line feed ends the last entry; the other two leave two blank lines.
    text += "\n\n\n";
    text += CLOSING_PARAGRAPHS;
    text += test_attributes();
    return text;
}

}  // namespace runner
