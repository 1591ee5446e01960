// The `main` of a test program that declares its tests with the markers alone.
#include "runner/hard_end/startup.hpp"
#include "runner/runner.hpp"

int main(int argc, char** argv) {
    return platform::start(argc, argv, &runner::test_main);
}
