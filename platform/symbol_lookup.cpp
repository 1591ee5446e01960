/*
 * Looks a symbol up past the calling module through the dynamic linker.
 */
#include "platform/symbol_lookup.hpp"

#include <dlfcn.h>

namespace platform {

void* next_definition_of(const char* symbol) noexcept {
    return ::dlsym(RTLD_NEXT, symbol);
}

}  // namespace platform
