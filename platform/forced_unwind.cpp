#include "platform/forced_unwind.hpp"

#include <cxxabi.h>

namespace platform {

// The unwinding carries no exception object: the reference that catches it is null, which the
// undefined behaviour sanitizer would report.
__attribute__((no_sanitize("null"))) void rethrow_if_forced_unwind() {
    try {
        throw;
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
    }
}

}  // namespace platform
