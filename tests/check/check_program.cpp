// A user's program of checks: a table of cases whose failing row is named, checks that catch
// a panic without reporting it, and the failure messages of the new checks.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "runner/test.hpp"

namespace {

int doubled(int value) {
    return value == 3 ? 7 : value * 2;
}

void refuse(int value) {
    if (value < 0) {
        platform::panic("negative input");
    }
}

struct Row {
    int input;
    int expected;
};

}  // namespace

// Runs first: its caught panic must neither show a report nor use up the backtrace note.
TC(a_caught_panic_stays_silent) {
    CHECK_THROWS(refuse(-1));
    CHECK_THROWS_AS(refuse(-2), platform::Panic);
    CHECK_LT(doubled(2), 3);
}

TC(every_check_passes) {
    CHECK(doubled(1) == 2);
    CHECK_EQ(doubled(2), 4);
    CHECK_NE(doubled(2), 5);
    CHECK_LE(doubled(2), 4);
    CHECK_GT(doubled(2), 3u);
    CHECK_GE(doubled(2), 4);
    CHECK_NEAR(0.1 + 0.2, 0.3, 1e-12);
    CHECK_THROWS_AS(std::vector<int>().at(1), std::out_of_range);
    CHECK_NOTHROW(refuse(1));
    CHECK_EQ((std::map<std::string, int>{{"a", 1}}), (std::map<std::string, int>{{"a", 1}}));
}

TC(table_names_its_failing_row) {
    const Row rows[] = {{0, 0}, {2, 4}, {3, 6}, {4, 8}};
    for (const Row& row : rows) {
        CHECK_CONTEXT(row.input);
        CHECK_EQ(doubled(row.input), row.expected);
    }
}

TC(wrong_exception_type) {
    CHECK_CONTEXT(std::string("case b"));
    CHECK_THROWS_AS(std::vector<int>().at(1), std::invalid_argument);
}
