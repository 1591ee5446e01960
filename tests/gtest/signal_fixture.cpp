// A GoogleTest suite with a test that hangs, for a signal from outside mid-run on the layer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

TEST(Signal, Passes) {
    std::cout << "passes wrote this\n";
}

// Creates the file that E2E_STARTED_FILE names once it has written its output, so that a
// script sends its signal while the test runs.
TEST(Signal, Hangs) {
    std::cout << "hangs wrote this\n";
    if (const char* path = std::getenv("E2E_STARTED_FILE")) {
        std::ofstream{path};
    }
    std::this_thread::sleep_for(std::chrono::minutes(1));
}

TEST(Signal, NeverStarts) {}
