// Many tests that write numbered marker lines from their own thread and from a helper thread
// at the same time, through std::cout, std::cerr and C stdio, and then pass, fail by a panic,
// fail by a panic of the helper or fail by another exception. The stress end-to-end test
// checks that each test's output holds exactly its own markers, in each writer's order.
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runner/runtime/thread.hpp"
#include "runner/test.hpp"

namespace {

constexpr int LINES_PER_WRITER = 20;

// One whole line per call, so that lines of two writers never split each other.
void write_marker(std::string_view name, char writer, int index) {
    const std::string line =
        "@@ " + std::string(name) + " " + writer + " " + std::to_string(index) + "\n";
    switch (index % 6) {
        case 0:
            std::cout << line;
            break;
        case 1:
            std::printf("%s", line.c_str());
            break;
        case 2:
            std::cerr << line;
            break;
        case 3:
            std::fprintf(stderr, "%s", line.c_str());
            break;
        case 4:
            std::fwrite(line.data(), 1, line.size(), stdout);
            break;
        default:
            std::fputs(line.c_str(), stderr);
    }
}

// The test's number decides how it ends: 0 passes, 1 panics, 2 its helper panics, 3 throws.
void stress_body(std::string_view name, int number) {
    const int kind = number % 4;
    for (int i = 0; i < LINES_PER_WRITER / 2; ++i) {
        write_marker(name, 'a', i);
    }
    auto helper = platform::spawn_thread(
        std::string(name) + "-helper", platform::min_stack_size(), [name, kind] {
            for (int i = 0; i < LINES_PER_WRITER; ++i) {
                write_marker(name, 'b', i);
            }
            if (kind == 2) {
                platform::panic(std::string(name) + " helper failed");
            }
        });
    if (!helper) {
        platform::panic("could not start the helper of " + std::string(name));
    }
    for (int i = LINES_PER_WRITER / 2; i < LINES_PER_WRITER; ++i) {
        write_marker(name, 'a', i);
    }
    const bool helper_failed = helper->join();
    if (kind == 1) {
        platform::panic(std::string(name) + " failed");
    }
    if (helper_failed) {
        platform::panic(std::string(name) + " saw its helper fail");
    }
    if (kind == 3) {
        throw std::runtime_error(std::string(name) + " threw");
    }
}

}  // namespace

#define STRESS_TEST(n)                            \
    TC(stress_##n) {                              \
        stress_body("stress_" #n, std::stoi(#n)); \
    }

#define STRESS_TENS(t)                                                                        \
    STRESS_TEST(t##0)                                                                         \
    STRESS_TEST(t##1)                                                                         \
    STRESS_TEST(t##2)                                                                         \
    STRESS_TEST(t##3) STRESS_TEST(t##4) STRESS_TEST(t##5) STRESS_TEST(t##6) STRESS_TEST(t##7) \
        STRESS_TEST(t##8) STRESS_TEST(t##9)

STRESS_TENS(10)
STRESS_TENS(11)
STRESS_TENS(12)
STRESS_TENS(13)
STRESS_TENS(14)
STRESS_TENS(15)
STRESS_TENS(16)
STRESS_TENS(17)
STRESS_TENS(18)
STRESS_TENS(19)
STRESS_TENS(20)
STRESS_TENS(21)
