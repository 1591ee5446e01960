// The `main` of a GoogleTest suite that has none of its own.
#include "runner/gtest/entry.hpp"
#include "runner/hard_end/startup.hpp"

int main(int argc, char** argv) {
    return platform::start(argc, argv, &runner::gtest::main_routine);
}
