/*
 * Asks the C++ ABI runtime for the type, without rethrowing the exception.
 */
#include "platform/exception_type.hpp"

#include <cxxabi.h>

namespace platform {

const std::type_info* current_exception_type() noexcept {
    return abi::__cxa_current_exception_type();
}

}  // namespace platform
