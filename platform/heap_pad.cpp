#include "platform/heap_pad.hpp"

#include <string>
#include <string_view>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

bool heap_pad_set_by(const Environment& environment) {
    if (environment.get("MALLOC_TOP_PAD_")) {
        return true;
    }
    const std::optional<std::string> tunables = environment.get("GLIBC_TUNABLES");
    if (!tunables) {
        return false;
    }
    // NAME=VALUE entries, each after a colon.
    constexpr std::string_view TOP_PAD = "glibc.malloc.top_pad=";
    std::string_view rest = *tunables;
    for (;;) {
        const std::size_t colon = rest.find(':');
        if (rest.substr(0, colon).starts_with(TOP_PAD)) {
            return true;
        }
        if (colon == std::string_view::npos) {
            return false;
        }
        rest.remove_prefix(colon + 1);
    }
}

void keep_heap_pad_for_tests(const Environment& environment) {
#if defined(__GLIBC__)
    if (!heap_pad_set_by(environment)) {
        ::mallopt(M_TOP_PAD, static_cast<int>(TEST_HEAP_PAD));
    }
#else
    (void)environment;
#endif
}

}  // namespace platform
