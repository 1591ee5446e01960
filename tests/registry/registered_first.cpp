// Half of a program whose tests come from two files and are found by registration alone. Both
// files define a `helper` of their own: names stay local to their file.
#include "runner/test.hpp"

static int helper() {
    return 1;
}

TC(second_file_sorts_last) {
    CHECK_EQ(helper(), 1);
}

TC(both_files_fail_here) {
    platform::panic("failed in the first file");
}

BM(first_file_measures) {
    bencher.iter([] { return helper(); });
}
