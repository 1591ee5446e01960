/*
 * Checks row_values_text, which finds a labelled row in the source text of a case table and
 * returns the values after the label as they were written.
 */
#include "runner/markers/row_text.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using runner::markers::row_values_text;

struct RowCase {
    std::string_view rows;
    std::string_view label;
    std::string_view values;
};

TEST(RowValuesText, FindsTheRowByItsLabel) {
    // Brackets and commas inside literals must not end a row: the string "),(b, 1" belongs to row
    // a, so b gives 2 and not 1. The quote in 1'000 separates digits and opens no character
    // literal.
    const RowCase cases[] = {
        {"(zero, 0, 0), (two, 2, 4)", "two", "2, 4"},
        {"(zero, 0, 0), (two, 2, 4)", "zero", "0, 0"},
        {"(only)", "only", ""},
        {"(a, f(1, 2), g(3)), (b, 4)", "b", "4"},
        {"(a, std::pair<int, int>{1, 2}), (b, x[1])", "a", "std::pair<int, int>{1, 2}"},
        {"(a, \"),(b, 1\"), (b, 2)", "b", "2"},
        {"(a, ','), (b, '\\'')", "b", "'\\''"},
        {"(a, 1'000), (b, 2)", "b", "2"},
        {"(a, R\"x(\"), (b, 1)\")x\"), (b, 2)", "b", "2"},
        {"(a, L'('), (b, 2)", "b", "2"},
    };
    for (const RowCase& row : cases) {
        EXPECT_EQ(row_values_text(row.rows, row.label), row.values) << row.rows;
    }
}

TEST(RowValuesText, ModifiersHoldNoRows) {
    EXPECT_EQ(row_values_text("(a, 1), ignore(\"b\"), should_panic()", "a"), "1");
    EXPECT_EQ(row_values_text("(a, 1), ignore(b)", "b"), "");
}

TEST(RowValuesText, AnUnknownLabelGivesNothing) {
    EXPECT_EQ(row_values_text("(zero, 0), (one, 1)", "two"), "");
    // A label must match in full, not just the start of one.
    EXPECT_EQ(row_values_text("(zero, 0), (one, 1)", "zer"), "");
}

}  // namespace
