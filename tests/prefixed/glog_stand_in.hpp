#pragma once

// A stand-in for a logging library's header, of the shape of glog's and Abseil's: function-like
// CHECK macros of its own, which a program that includes the runner with RUNNER_NO_SHORT_NAMES
// keeps using.
#include <cstdio>
#include <cstdlib>

namespace stand_in {

inline int checks_made = 0;

inline void check(bool holds, const char* condition) {
    ++checks_made;
    if (!holds) {
        std::fprintf(stderr, "Check failed: %s\n", condition);
        std::abort();
    }
}

}  // namespace stand_in

#define CHECK(condition) ::stand_in::check(static_cast<bool>(condition), #condition)
#define CHECK_EQ(a, b) CHECK((a) == (b))
#define CHECK_NE(a, b) CHECK((a) != (b))
#define CHECK_LT(a, b) CHECK((a) < (b))
