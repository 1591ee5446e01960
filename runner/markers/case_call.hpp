#pragma once

#include <string_view>

namespace runner::markers {

// Runs a case of a table: its row's values are evaluated by the caller, when the case runs, and
// handed to the body as lvalues, so that they are still whole when a failure names them.
// `rows` is the table's rows as written, `label` the case's.
template <typename Body, typename... Values>
void call_case([[maybe_unused]] std::string_view rows, [[maybe_unused]] std::string_view label,
               Body body, Values&&... values) {
    body(values...);
}

}  // namespace runner::markers
