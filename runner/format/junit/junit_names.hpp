#pragma once

#include <string_view>

#include "runner/test_descriptor.hpp"

namespace runner::junit {

// Views into the descriptor's name, or fixed texts.
struct CaseNames {
    std::string_view class_name;
    std::string_view test_name;
};

// Class and test name of a testcase, derived from the test's kind and name. Allocates nothing,
// so signal handlers may use it.
CaseNames case_names(const TestDescriptor& descriptor) noexcept;

}  // namespace runner::junit
