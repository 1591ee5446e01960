/*
 * Compares the whole text of both reports, including the empty line in front and the line end
 * behind.
 */
#include <gtest/gtest.h>

#include "runner/runtime/expectation.hpp"
#include "runner/runtime/panic.hpp"

namespace platform {
namespace {

TEST(ThreadReports, APanicAndAFailedCheckDifferOnlyInWhatTheThreadDid) {
    // A message of several lines goes in as it is, with no indent on the second line.
    EXPECT_EQ(
        panic_report("store::upsert", 4711, "src/db.cpp:12:5", "stale version\nleft: 2"),
        "\nthread 'store::upsert' (4711) panicked at src/db.cpp:12:5:\nstale version\nleft: 2\n");
    EXPECT_EQ(expectation_report("main", 1, "tests/a.cpp:3:9", "assertion failed: ok"),
              "\nthread 'main' (1) failed a check at tests/a.cpp:3:9:\nassertion failed: ok\n");
}

}  // namespace
}  // namespace platform
