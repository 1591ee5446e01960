#pragma once

#include <string>
#include <string_view>

#include "runner/runtime/test_skip.hpp"

namespace runner {

// Ends the test at once as ignored, with `reason` as its ignore message: from the body, a
// fixture's constructor or any function they call, on the test's own thread. A test that
// failed an expectation before it skips is failed.
[[noreturn]] inline void skip(std::string_view reason) {
    throw platform::TestSkip(std::string(reason));
}
[[noreturn]] inline void skip() {
    throw platform::TestSkip(std::nullopt);
}

}  // namespace runner
