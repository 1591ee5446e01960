#pragma once

#include <string>
#include <string_view>

namespace runner {

// The complete help: usage line, options listing, closing paragraphs and test attributes.
std::string help_text(std::string_view program_name);

}  // namespace runner
