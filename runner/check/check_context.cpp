/*
 * Appends one context line in place, newline first, so that it can follow any message text.
 */
#include "runner/check/check_context.hpp"

namespace runner {

void append_context_line(std::string& message, std::string_view source_text,
                         std::string_view value_form) {
    message += "\n  with ";
    message += source_text;
    message += " = ";
    message += value_form;
}

}  // namespace runner
