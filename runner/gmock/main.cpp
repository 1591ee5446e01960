// The `main` of a GoogleMock suite that has none of its own.
#include "runner/gmock/flags.hpp"
#include "runner/gtest/entry.hpp"
#include "runner/hard_end/startup.hpp"

int main(int argc, char** argv) {
    testing::internal::parse_gmock_flags(&argc, argv);
    return platform::start(argc, argv, &runner::gtest::main_routine);
}
