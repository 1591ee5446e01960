// Tests that write through C stdio and with bytes that are not UTF-8, for the end-to-end tests
// of capture and of the JSON and JUnit texts.
#include <array>
#include <cstdio>
#include <iostream>
#include <string>

#include "runner/hard_end/startup.hpp"
#include "runner/runner.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/runtime/thread.hpp"
#include "runner/test_markers.hpp"

// Closes both standard streams of C stdio, writes through them again, then fails to show what
// it wrote.
TC(a_test_closes_stdout_and_stderr) {
    std::printf("before the close\n");
    std::fclose(stdout);
    std::printf("printf after the close\n");
    std::fclose(stderr);
    std::fprintf(stderr, "stderr after the close\n");
    std::fclose(stdout);
    std::puts("puts after the second close");
    platform::panic("closed and still captured");
}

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

static constexpr std::array<const runner::TestDescriptor*, 4> TESTS = {
    &a_test_closes_stdout_and_stderr_descriptor,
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
