// Tests for runs in worker processes: a suite whose report is compared with a run on threads,
// tests that end their process in each way, tests that share a static variable, and tests that
// leave a trace of when they ran (in the file that E2E_TRACE_FILE names).
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "runner/test.hpp"
#include "runner/test_property.hpp"
#include "tests/run/fixture/real_faults.hpp"

namespace {

void sleep_ms(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Appends "{what} {name} {steady clock in ns}" to the trace file; the clock is the system's
// monotonic one, which every process of the run reads alike.
void trace(std::string_view what, std::string_view name) {
    const char* path = std::getenv("E2E_TRACE_FILE");
    CHECK(path != nullptr);
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::ofstream(path, std::ios::app)
        << what << ' ' << name << ' '
        << std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() << '\n';
}

int shared_value = 0;

// Checks that no other test holds the shared value, holds it for a while, then lets it go.
void use_shared_value(int mine) {
    CHECK_EQ(shared_value, 0);
    shared_value = mine;
    sleep_ms(5);
    CHECK_EQ(shared_value, mine);
    shared_value = 0;
}

// With E2E_WORKER_DIES_AT_START, a worker ends in a static constructor, before it is ready.
const bool worker_dies_at_start = [] {
    if (std::getenv("E2E_WORKER_DIES_AT_START") != nullptr &&
        std::getenv("RUNNER_WORKER_ROLE") != nullptr) {
        std::fputs("the worker's static constructor gives up\n", stderr);
        std::_Exit(7);
    }
    return false;
}();

}  // namespace

// Each report test ends some 60 ms after the one before, so that four threads and four workers
// end them in the same order.
TC(report_a_passes) {
    sleep_ms(20);
}
TC(report_b_fails) {
    std::cout << "b wrote this\n";
    sleep_ms(80);
    CHECK_EQ(1 + 1, 3);
}
TC(report_c_ignored, ignore("needs a server")) {}
TC(report_d_skips) {
    sleep_ms(140);
    runner::skip("no network here");
}
TC(report_e_should_panic, should_panic("boom")) {
    sleep_ms(200);
    platform::panic("boom");
}
TC(report_f_prints_and_passes) {
    std::printf("f wrote this through stdio\n");
    sleep_ms(260);
}
TC(report_g_should_panic_without_panic, should_panic()) {
    sleep_ms(320);
}
TC(report_h_records_a_property) {
    runner::record_property("answer", "42");
    std::cerr << "h wrote this to stderr\n";
    sleep_ms(380);
}

TC(crash_a_segfault) {
    std::cout << "before the segfault\n";
    fixture::write_through_null();
}
TC(crash_b_abort) {
    std::cout << "before the abort\n";
    std::abort();
}
TC(crash_c_exit) {
    std::cout << "before the exit\n";
    std::exit(3);
}
TC(crash_d_sigkill) {
    std::cout << "before the kill\n";
    sleep_ms(200);
    std::raise(SIGKILL);
}
TC(crash_e_hangs, timeout(1)) {
    std::cout << "before the hang\n";
    sleep_ms(20000);
}
TC(crash_f_passes) {}
TC(crash_g_passes) {}

TC(static_a) {
    use_shared_value(1);
}
TC(static_b) {
    use_shared_value(2);
}
TC(static_c) {
    use_shared_value(3);
}
TC(static_d) {
    use_shared_value(4);
}
TC(static_e) {
    use_shared_value(5);
}
TC(static_f) {
    use_shared_value(6);
}
TC(static_g) {
    use_shared_value(7);
}
TC(static_h) {
    use_shared_value(8);
}

// Fail fast: one failing test among many that leave a trace.
#define FAST_TEST(name)        \
    TC(fast_##name) {          \
        trace("start", #name); \
        sleep_ms(30);          \
    }
FAST_TEST(a)
FAST_TEST(b)
FAST_TEST(c)
TC(fast_d_fails) {
    trace("start", "d_fails");
    sleep_ms(10);
    trace("fail", "d_fails");
    CHECK(false);
}
FAST_TEST(e)
FAST_TEST(f)
FAST_TEST(g)
FAST_TEST(h)
FAST_TEST(i)
FAST_TEST(j)
FAST_TEST(k)
FAST_TEST(l)
FAST_TEST(m)
FAST_TEST(n)
FAST_TEST(o)
FAST_TEST(p)

// Exclusive tests among others: each leaves its begin and end.
#define SPAN_TEST(name, ...)       \
    TC(span_##name, __VA_ARGS__) { \
        trace("begin", #name);     \
        sleep_ms(20);              \
        trace("end", #name);       \
    }
SPAN_TEST(a, labels("plain"))
SPAN_TEST(b, labels("plain"))
SPAN_TEST(c, exclusive())
SPAN_TEST(d, labels("plain"))
SPAN_TEST(e, labels("plain"))
SPAN_TEST(f, exclusive())
SPAN_TEST(g, labels("plain"))
SPAN_TEST(h, labels("plain"))

// Runs until the run ends, for signals to the coordinator.
TC(long_a_sleeps) {
    trace("start", "long_a");
    sleep_ms(30000);
}
TC(long_b_sleeps) {
    trace("start", "long_b");
    sleep_ms(30000);
}
