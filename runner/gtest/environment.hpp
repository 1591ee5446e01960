#pragma once

// GoogleTest's global test environments: set up on the coordinating thread before the run's
// first test, torn down there after its last, in the reverse order.
namespace testing {

class Environment {
  public:
    virtual ~Environment() = default;
    virtual void SetUp() {}
    virtual void TearDown() {}
};

// Takes ownership of `environment`, which lives to the end of the process; returns it.
Environment* AddGlobalTestEnvironment(Environment* environment);

}  // namespace testing

namespace runner::gtest {

// Sets up every environment in the order they were added. A failure in a set-up fails the run
// (the tests still run); a fatal failure or a skip there makes every test of the run skip.
// Returns whether the tests are to skip.
bool set_up_environments();

// Tears down, last added first, the environments that set_up_environments set up.
void tear_down_environments();

}  // namespace runner::gtest
