#pragma once

// GoogleTest's test declarations, assertions and run information, on the runner: link
// runner::gtest_main (or runner::gtest with a `main` that calls InitGoogleTest and
// RUN_ALL_TESTS). No GoogleMock; a program links this or GoogleTest, never both.

// What GoogleTest's own header makes available, which test files written against it use
// without including: the standard headers and, on Linux, the C and POSIX headers that GoogleTest
// names. This one public header includes POSIX headers; the layer's own sources reach the
// system through platform/ alone.
#include <any>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <iosfwd>
#include <iostream>
#include <iterator>
#include <limits>
#include <locale>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include <ctype.h>
#include <cxxabi.h>
#include <float.h>
#include <pthread.h>
#include <regex.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "runner/gtest/assertion_result.hpp"
#include "runner/gtest/assertions.hpp"
#include "runner/gtest/captured_output.hpp"
#include "runner/gtest/death_test.hpp"
#include "runner/gtest/declarations.hpp"
#include "runner/gtest/entry.hpp"
#include "runner/gtest/environment.hpp"
#include "runner/gtest/flag_values.hpp"
#include "runner/gtest/printer.hpp"
#include "runner/gtest/skip.hpp"
#include "runner/gtest/test.hpp"

namespace testing {

// The standard names that suites reach through ::testing.
using std::get;
using std::make_tuple;
using std::tuple;
using std::tuple_element;
using std::tuple_size;

}  // namespace testing
