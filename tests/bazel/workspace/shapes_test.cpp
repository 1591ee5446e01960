// Eight tests, one of them failing and one ignored, for a sharded Bazel run.
#include <chrono>
#include <iostream>
#include <thread>

#include "runner/test.hpp"

static_assert(__cplusplus == 202002L);

static int area(int side) { return side * side; }

TC(area_of_one) { CHECK_EQ(area(1), 1); }
TC(area_of_square) { CHECK_EQ(area(2), 4); }
TC(area_of_zero) { CHECK_EQ(area(0), 0); }
TC(needs_a_plotter, ignore("no plotter here")) { platform::panic("plotted"); }

// Its output would break an XML document that did not quote it.
TC(perimeter_is_wrong) {
    std::cout << "]]> <?xml & \"quoted\" <tag>\n";
    platform::panic("the perimeter of 2 is 8, not 6");
}

TC(sleeps_a_little) { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }
TC(volume_of_cube) { CHECK_EQ(area(3) * 3, 27); }
TC(volume_of_zero) { CHECK_EQ(area(0) * 0, 0); }
