#pragma once

namespace platform {

// The definition of the symbol that comes after the calling module's in the program's search
// order (dlsym with RTLD_NEXT): the one that a definition of the module itself stands in for.
// Null when there is none.
void* next_definition_of(const char* symbol) noexcept;

}  // namespace platform
