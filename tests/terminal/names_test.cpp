#include <gtest/gtest.h>

#include "ncurses_oracle.hpp"
#include "runner/format/terminal/terminfo_names.hpp"

namespace {

template <std::size_t N>
std::vector<std::string> as_strings(const std::array<std::string_view, N>& names) {
    return {names.begin(), names.end()};
}

// The position of every name decides which capability a compiled entry means.
TEST(TerminfoNames, StandardOrderMatchesNcurses) {
    EXPECT_EQ(as_strings(runner::terminfo::BOOLEAN_NAMES), oracle::boolean_names());
    EXPECT_EQ(as_strings(runner::terminfo::NUMBER_NAMES), oracle::number_names());
    EXPECT_EQ(as_strings(runner::terminfo::STRING_NAMES), oracle::string_names());
}

}  // namespace
