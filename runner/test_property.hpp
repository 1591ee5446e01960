#pragma once

#include <string_view>

#include "runner/runtime/test_properties.hpp"

namespace runner {

// Adds `name="value"` to the current test's case in the JUnit documents (a <property> in its
// <properties>), from the test's own thread; a name recorded again takes the new value.
// Nothing outside a test.
inline void record_property(std::string_view name, std::string_view value) {
    platform::record_test_property(name, value);
}

}  // namespace runner
