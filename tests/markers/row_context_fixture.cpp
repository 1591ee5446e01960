// Failing cases of tables, for the context lines that name each row's values by parameter.
#include <string>
#include <utility>

#include "runner/test.hpp"

#define SEVEN 7

TC_CASES(named, (int input, const std::string& label), (seven, SEVEN, "a, b")) {
    CHECK_EQ(input, static_cast<int>(label.size()));
}

// Attributes and template arguments with commas do not hide the names.
TC_CASES(templated, ([[maybe_unused]] const std::pair<int, int>& pair, int total),
         (sum, std::pair(1, 2), 4)) {
    CHECK_EQ(pair.first + pair.second, total);
}

// A parameter without a name keeps the row as written for the whole row.
TC_CASES(unnamed, (int, int expected), (one, 1, 2)) {
    CHECK_EQ(expected, 3);
}

// The context lines of the body follow the row's.
TC_CASES(with_context, (int value), (two, 2)) {
    const int doubled = value * 2;
    CHECK_CONTEXT(doubled);
    CHECK_EQ(doubled, 5);
}
