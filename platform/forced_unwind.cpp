#include "platform/forced_unwind.hpp"

#include <cxxabi.h>

namespace platform {

void rethrow_if_forced_unwind() {
    try {
        throw;
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
    }
}

}  // namespace platform
