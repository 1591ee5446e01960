#pragma once

#include <string>
#include <string_view>

namespace platform {

// The demangled C++ type of the exception being handled, "int" for `throw 42`.
std::string current_exception_type_name();

// what() of the exception being handled, or a word for one that has none.
std::string current_exception_text();

// Writes the report of an exception that is no panic (a panic has reported itself through the
// panic hook) to the current thread's standard error, in the shape of a panic report:
// "\nthread '{thread}' ({id}) ended by an exception of type `{type}`:\n{text}\n".
void report_foreign_exception(std::string_view type_name, std::string_view text);

// Reports the exception being handled unless it is a panic, which reported itself when raised,
// or a test's skip.
void report_current_exception();

}  // namespace platform
