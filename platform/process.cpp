#include "platform/process.hpp"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/process_id.hpp"
#include "platform/standard_streams.hpp"
#include "platform/stdio_locks.hpp"

// Present in coverage builds that keep it linked.
extern "C" void __gcov_dump() __attribute__((weak));
// Present in Clang's instrumented builds (-fprofile-instr-generate).
extern "C" int __llvm_profile_write_file() __attribute__((weak));

namespace platform {

static_assert(STDOUT_FD == STDOUT_FILENO && STDERR_FD == STDERR_FILENO);

namespace {

std::atomic<bool> ending{false};
std::atomic<long> live_threads{0};

// What exit would write through the atexit handlers of coverage and profile runtimes, which
// quick_exit skips.
void write_profile_data() noexcept {
    if (&__gcov_dump != nullptr) {
        __gcov_dump();
    }
    if (&__llvm_profile_write_file != nullptr) {
        __llvm_profile_write_file();
    }
}

}  // namespace

int write_all_to_fd(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        // If 4 of 10 bytes were taken, the next pass writes the remaining 6.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int write_after_stdio(int fd, std::string_view bytes) {
    if (fd == STDOUT_FILENO) {
        flush_before_own_write(stdout);
    } else if (fd == STDERR_FILENO) {
        flush_before_own_write(stderr);
    }
    return write_all_to_fd(fd, bytes);
}

void exit_process(int status) {
    if (in_forked_child()) {
        // The run's end is the run's process's: a copy of it tears nothing down.
        exit_process_at_once(status);
    }
    ending.store(true);
    std::cout.flush();
    std::cerr.flush();
    flush_stdio_at_end();
    if (!LiveThreadCount::any()) {
        std::exit(status);
    }
    write_profile_data();
    std::quick_exit(status);
}

void exit_process_at_once(int status) {
    std::cout.flush();
    std::cerr.flush();
    flush_stdio_at_end();
    ::_exit(status);
}

bool process_is_ending() noexcept {
    return ending.load();
}

void LiveThreadCount::add() noexcept {
    live_threads.fetch_add(1);
}

void LiveThreadCount::remove() noexcept {
    live_threads.fetch_sub(1);
}

bool LiveThreadCount::any() noexcept {
    return live_threads.load() > 0;
}

}  // namespace platform
