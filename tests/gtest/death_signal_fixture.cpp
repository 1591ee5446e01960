// A GoogleTest death test whose child hangs, for a signal from outside while the child runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

// The child creates the file that E2E_STARTED_FILE names, so that a script sends its signal to
// the parent while the child runs, and finds the child by the parent's process.
TEST(DeathSignal, ChildHangs) {
    EXPECT_DEATH(
        {
            if (const char* path = std::getenv("E2E_STARTED_FILE")) {
                std::ofstream{path};
            }
            std::this_thread::sleep_for(std::chrono::minutes(1));
            std::abort();
        },
        "");
}
