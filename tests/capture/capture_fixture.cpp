// Tests that write through C stdio and with bytes that are not UTF-8, for the end-to-end tests
// of capture and of the JSON and JUnit texts.
#include <array>
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/panic.hpp"
#include "platform/startup.hpp"
#include "platform/thread.hpp"
#include "runner/runner.hpp"
#include "runner/test_markers.hpp"

TC(c_stdio_then_fails) {
    std::cout << "cout 1\n";
    std::printf("printf %d\n", 2);
    std::puts("puts 3");
    std::fwrite("fwrite 4\n", 1, 9, stdout);
    std::fprintf(stderr, "stderr %d\n", 5);
    std::cerr << "cerr 6\n";
    auto helper = platform::spawn_thread("helper", platform::min_stack_size(),
                                         [] { std::printf("helper printf 7\n"); });
    if (!helper || helper->join()) {
        platform::panic("the helper thread failed");
    }
    std::putchar('8');
    std::putchar('\n');
    platform::panic("failed after C stdio");
}

TC(c_stdio_then_passes) {
    std::printf("printf of a passing test\n");
}

// Fails with a message that quotes the panic message, bytes and all.
TC(panic_not_utf8, should_panic("expected text")) {
    std::printf("output \xFF byte\n");
    platform::panic(std::string("message \xFF byte \xC3("));
}

static constexpr std::array<const runner::TestDescriptor*, 3> TESTS = {
    &c_stdio_then_fails_descriptor,
    &c_stdio_then_passes_descriptor,
    &panic_not_utf8_descriptor,
};

static void fixture_main() {
    runner::test_main_static(TESTS);
}

int main(int argc, char** argv) {
    return platform::start(argc, argv, &fixture_main);
}
