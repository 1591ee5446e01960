// A passing and a skipping test of the runner's own, as CTest runs them one by one.
#include <cstdio>

#include "runner/test.hpp"

TC(passes) {
    std::puts("a passing test's output");
}

TC(skips) {
    runner::skip("not here");
}
