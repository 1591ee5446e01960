#pragma once

#include <string>

namespace platform {

// The name that a mangled name stands for, as the C++ runtime writes it
// ("std::vector<int, std::allocator<int> >"); the name itself when it cannot be demangled.
std::string demangle(const char* mangled);

}  // namespace platform
