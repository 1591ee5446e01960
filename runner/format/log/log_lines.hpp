#pragma once

#include <string>
#include <string_view>

#include "runner/report/finished_test.hpp"
#include "runner/test_descriptor.hpp"

namespace runner {

// The log-file line of a listed test: "{kind} {name}\n".
std::string listing_log_line(const TestDescriptor& descriptor, std::string_view kind);

// The log-file line of an outcome: "{result} {name}", " <{seconds, three decimals}>" when the
// duration is known, then "\n".
std::string run_log_line(const FinishedTest& test);

}  // namespace runner
