// The `main` of a GoogleTest suite that has none of its own.
#include "platform/startup.hpp"
#include "runner/gtest/entry.hpp"

int main(int argc, char** argv) {
    return platform::start(argc, argv, &runner::gtest::main_routine);
}
