// Tests that carry labels, a time limit of their own or run alone, and tests that use their
// scratch directory, for the end-to-end script.
#include <time.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "runner/runtime/thread.hpp"
#include "runner/temp_dir.hpp"
#include "runner/test.hpp"

namespace {

long long monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// "interval {start} {end}", from `start` to now, so that the script sees which tests ran at the
// same time.
void print_interval(long long start) {
    std::cout << "interval " << start << " " << monotonic_ns() << "\n";
}

// An interval around a short sleep.
void record_interval() {
    const long long start = monotonic_ns();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    print_interval(start);
}

// Two tests that the runner may run side by side. The first ends its interval only once the
// second has started, however slowly a loaded machine deals the second; should the runner run
// them one after the other, the first gives up waiting and the intervals show them apart.
struct SideBySide {
    std::atomic<bool> second_started{false};
};

void record_first_interval(SideBySide& pair) {
    const long long start = monotonic_ns();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pair.second_started.load() && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    print_interval(start);
}

void record_second_interval(SideBySide& pair) {
    const long long start = monotonic_ns();
    pair.second_started.store(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    print_interval(start);
}

SideBySide a_pair;
SideBySide c_pair;

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
}

// Made while the program starts, before any test: the run's own directory.
const std::filesystem::path RUN_DIR = runner::temp_dir();

}  // namespace

namespace listed {
TC(plain) {}
TC(labelled, labels("slow", "db")) {}
TC(limited, timeout(30)) {}
TC(alone, exclusive()) {}
TC(everything, ignore("later"), labels("db"), exclusive(), timeout(2)) {}
TC_CASES(rows, (int value), (one, 1), (two, 2), labels("table")) {
    CHECK(value > 0);
}
TC_TYPES(types, T, (i32, int), exclusive()) {
    CHECK(sizeof(T) == 4);
}
BM(measured, labels("perf")) {
    bencher.iter([] { return 1 + 1; });
}
}  // namespace listed

namespace overlap {
TC(a1) {
    record_first_interval(a_pair);
}
TC(a2) {
    record_second_interval(a_pair);
}
TC(a3) {
    record_interval();
}
TC(b_alone, exclusive()) {
    record_interval();
}
TC(c1) {
    record_first_interval(c_pair);
}
TC(c2) {
    record_second_interval(c_pair);
}
TC(c3) {
    record_interval();
}
TC(d_alone, exclusive()) {
    record_interval();
}
TC(e1) {
    record_interval();
}
}  // namespace overlap

namespace scratch {
// Each prints its directory and leaves a file in it.
TC(passes) {
    const std::filesystem::path dir = runner::temp_dir();
    std::cout << "dir " << dir.string() << "\n";
    write_file(dir / "data.txt", "kept?");
    CHECK(std::filesystem::is_directory(dir));
}

TC(fails) {
    const std::filesystem::path dir = runner::temp_dir();
    std::cout << "dir " << dir.string() << "\n";
    std::filesystem::create_directory(dir / "sub");
    write_file(dir / "sub" / "data.txt", "kept");
    CHECK_EQ(1, 2);
}

// The same directory on every call and on the threads the test starts, however started.
TC(same_on_every_thread) {
    const std::filesystem::path dir = runner::temp_dir();
    std::filesystem::path on_thread;
    auto thread = platform::spawn_thread("helper", platform::min_stack_size(),
                                         [&on_thread] { on_thread = runner::temp_dir(); });
    CHECK(thread.has_value());
    thread->join();
    CHECK_EQ(on_thread, dir);
    std::filesystem::path on_std_thread;
    std::thread([&on_std_thread] { on_std_thread = runner::temp_dir(); }).join();
    CHECK_EQ(on_std_thread, dir);
    CHECK_EQ(runner::temp_dir(), dir);
    std::cout << "dir " << dir.string() << "\n";
}

TC(other_test) {
    std::cout << "dir " << runner::temp_dir().string() << "\n";
}

// A test that never asks makes no directory.
TC(unused) {}

// Moves into its own directory and stays there: the directory keeps its path and still goes
// when the test passes.
TC(changes_directory) {
    const std::filesystem::path dir = runner::temp_dir();
    std::cout << "dir " << dir.string() << "\n";
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::current_path(dir / "sub");
    CHECK(dir.is_absolute());
    CHECK_EQ(runner::temp_dir(), dir);
    CHECK(std::filesystem::is_directory(runner::temp_dir()));
}

TC(sees_the_run_directory) {
    CHECK(std::filesystem::is_directory(RUN_DIR));
    std::cout << "run " << RUN_DIR.string() << "\n";
}
}  // namespace scratch

namespace limited {
// Past its own limit, which ends it however long the run's limit is; it never returns.
TC(overruns, timeout(1)) {
    std::cout << "dir " << runner::temp_dir().string() << "\n";
    for (;;) {
        std::this_thread::sleep_for(std::chrono::hours(1));
    }
}

// Within its own limit, past the run's.
TC(within_its_own_limit, timeout(20)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
}

TC(quick) {}
}  // namespace limited
