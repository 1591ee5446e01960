#pragma once

#include <string>

#include "runner/test_descriptor.hpp"

namespace runner::junit {

struct CaseNames {
    std::string class_name;
    std::string test_name;
};

// Class and test name of a testcase, derived from the test's kind and name.
CaseNames case_names(const TestDescriptor& descriptor);

}  // namespace runner::junit
