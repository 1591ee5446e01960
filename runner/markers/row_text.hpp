#pragma once

#include <string_view>

namespace runner::markers {

// The values of the row labelled `label` as written, from a table's rows as the preprocessor
// spelt them: in "(zero, 0, 0), (two, 2, 4), ignore()", the row "two" has the values "2, 4".
// Literals are skipped whole, so commas and parentheses inside them count for nothing. Empty
// when no row has the label.
std::string_view row_values_text(std::string_view rows, std::string_view label);

}  // namespace runner::markers
