#pragma once

#include <string>
#include <string_view>
#include <vector>

// GoogleTest's "With diff:" part of an equality failure: the lines of the two printed values,
// compared as a unified diff.
namespace runner::gtest {

// The lines of a printed value, split where it shows an escaped line break ("\n" in the
// printed text) that is not its last character. The quotes around a printed narrow text are
// left out; a wide text's L"..." stays as printed.
std::vector<std::string> printed_lines(std::string_view printed);

// Hunks of a unified diff from `left` to `right`, each line ending in '\n': a header
// "@@ -{start},{count} +{start},{count} @@" (a side without removed or added lines left out),
// two lines of context around the changes, and in a run of changes the removed lines before
// the added ones. Hunks fewer than four lines of context apart are one.
std::string unified_diff(const std::vector<std::string>& left,
                         const std::vector<std::string>& right);

}  // namespace runner::gtest
