/*
 * Raises glibc's malloc top pad unless the environment already chose one; with other C libraries
 * it does nothing.
 */
#include "platform/heap_pad.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

bool heap_pad_set_by(const Environment& environment) {
    // Being set is enough, even to an empty value.
    if (environment.get("MALLOC_TOP_PAD_")) {
        return true;
    }
    const std::optional<std::string> tunables = environment.get("GLIBC_TUNABLES");
    if (!tunables) {
        return false;
    }
    // NAME=VALUE entries.
    constexpr std::string_view TOP_PAD = "glibc.malloc.top_pad=";
    const std::vector<std::string_view> entries = colon_separated(*tunables);
    // The prefix includes the equals sign, so "glibc.malloc.top_pad=65536" matches, but a longer
    // tunable name does not.
    return std::any_of(entries.begin(), entries.end(),
                       [&](std::string_view entry) { return entry.starts_with(TOP_PAD); });
}

void keep_heap_pad_for_tests(const Environment& environment) {
#if defined(__GLIBC__)
    // mallopt would override the user's setting, so the check comes first.
    if (!heap_pad_set_by(environment)) {
        ::mallopt(M_TOP_PAD, static_cast<int>(TEST_HEAP_PAD));
    }
#else
    (void)environment;
#endif
}

}  // namespace platform
