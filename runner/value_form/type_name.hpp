#pragma once

#include <string>
#include <typeinfo>

namespace runner {

// The type's name as written in C++ ("std::runtime_error", "(anonymous namespace)::Point"),
// or the compiler's mangled name when it cannot be demangled.
std::string type_name(const std::type_info& type);

}  // namespace runner
