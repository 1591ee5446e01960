// The other half of the registered program.
#include "runner/test.hpp"

static int helper() {
    return 2;
}

TC(a_test_of_the_second_file) {
    CHECK_EQ(helper(), 2);
}

TC(ignored_in_the_second_file, ignore("not today")) {
    platform::panic("ignored test ran");
}
