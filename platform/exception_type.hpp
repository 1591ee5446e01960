#pragma once

#include <typeinfo>

namespace platform {

// The type of the exception being handled (__cxa_current_exception_type), or null when none
// is.
const std::type_info* current_exception_type() noexcept;

}  // namespace platform
