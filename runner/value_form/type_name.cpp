/*
 * Demangles with the Itanium C++ ABI and falls back to the raw name when that fails.
 */
#include "runner/value_form/type_name.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace runner {

std::string type_name(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer must be released with free.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace runner
