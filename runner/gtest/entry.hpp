#pragma once

#include <cstdint>

// The layer's entry: the main routine of runner::gtest_main's `main`, and what
// InitGoogleTest and RUN_ALL_TESTS hand to the platform's start-up in a program's own `main`.
namespace runner::gtest {

// Reads the GoogleTest flags, lists in GoogleTest's form or hands the tests that pass the
// filter to the runner in registration order. Returns only when the process is to end with
// status 0.
void main_routine();

// The seed of the run that main_routine started (UnitTest::random_seed), 0 before.
std::int32_t run_random_seed();

}  // namespace runner::gtest

namespace testing {

// Keeps the arguments for RUN_ALL_TESTS and takes GoogleTest's flags out of argv.
void InitGoogleTest(int* argc, char** argv);
void InitGoogleTest();

}  // namespace testing

// Runs the tests; returns 0 when every test passed (the process ends otherwise).
int RUN_ALL_TESTS();
