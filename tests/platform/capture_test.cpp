/*
 * Checks where the standard streams' text goes when a thread has a capture buffer and when it has
 * none. Each test installs a buffer with set_thread_capture(), writes from its own or from spawned
 * threads, and compares the buffer's contents with the expected bytes. Spawned threads take over
 * the buffer their parent has at that moment, so the order of spawning and switching buffers
 * matters. For uncaptured output, a redirected descriptor takes the buffer's place.
 */
#include "runner/runtime/capture.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <iostream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "fd_redirect.hpp"
#include "runner/runtime/thread.hpp"

namespace {

class Capture : public ::testing::Test {
  protected:
    void SetUp() override { platform::install_capturing_streams(); }
    // Takes the buffer off the thread, since the next test runs on the same one and would
    // otherwise start captured.
    void TearDown() override { platform::set_thread_capture(nullptr); }
};

// Returns after the body has finished, so the caller's next write comes later in the buffer. A
// failed ASSERT leaves this helper, not the calling test.
void join_spawned(std::string name, std::function<void()> body) {
    auto thread =
        platform::spawn_thread(std::move(name), platform::DEFAULT_MIN_STACK_SIZE, std::move(body));
    ASSERT_TRUE(thread.has_value());
    EXPECT_FALSE(thread->join());
}

TEST_F(Capture, WritesOfTheThreadAndItsChildrenShareOneBufferInOrder) {
    auto buffer = std::make_shared<platform::CaptureBuffer>();
    // The call hands back the buffer that was set before: null here, and this buffer when it is
    // taken off again below.
    EXPECT_EQ(platform::set_thread_capture(buffer), nullptr);
    std::cout << "out " << 1 << '\n';
    join_spawned("child", [] {
        std::cerr << "child err\n";
        std::cout << "child out " << 2.5 << '\n';
    });
    std::clog << "log\n";
    std::cerr << 'e';
    EXPECT_EQ(platform::set_thread_capture(nullptr), buffer);
    // With the buffer taken off, text still held back in the stream would now go to standard
    // output and be missing from the contents compared next.
    std::cout.flush();
    EXPECT_EQ(buffer->contents(), "out 1\nchild err\nchild out 2.5\nlog\ne");
}

TEST_F(Capture, ChildKeepsTheBufferItWasStartedWith) {
    auto first = std::make_shared<platform::CaptureBuffer>();
    auto second = std::make_shared<platform::CaptureBuffer>();
    platform::set_thread_capture(first);
    std::mutex gate;
    // Holds the child back until the parent has switched to the second buffer. Its text in the
    // first buffer then proves that the choice was made at the start of the thread, not at the
    // write.
    std::unique_lock hold(gate);
    auto child = platform::spawn_thread("child", platform::DEFAULT_MIN_STACK_SIZE, [&] {
        const std::lock_guard wait(gate);
        std::cout << "from child";
    });
    ASSERT_TRUE(child.has_value());
    platform::set_thread_capture(second);
    std::cout << "from parent";
    hold.unlock();
    EXPECT_FALSE(child->join());
    EXPECT_EQ(first->contents(), "from child");
    EXPECT_EQ(second->contents(), "from parent");
}

TEST_F(Capture, ThreadWithoutBufferWritesThroughUnbuffered) {
    platform_tests::FdRedirect out(STDOUT_FILENO);
    platform_tests::FdRedirect err(STDERR_FILENO);
    std::cout << "to stdout " << 7;
    std::cerr << "to stderr\n";
    std::clog << "to log";
    // No flush: each write has reached its descriptor already.
    const std::string out_bytes = out.take();
    const std::string err_bytes = err.take();
    EXPECT_EQ(out_bytes, "to stdout 7");
    EXPECT_EQ(err_bytes, "to stderr\nto log");
}

TEST_F(Capture, ChildOfAnUncapturedThreadWritesThrough) {
    auto late = std::make_shared<platform::CaptureBuffer>();
    // Lives outside the block so that the comparison runs after the redirection has ended, and a
    // failure message does not end up in the pipe.
    std::string out_bytes;
    {
        platform_tests::FdRedirect out(STDOUT_FILENO);
        std::mutex gate;
        std::unique_lock hold(gate);
        auto child = platform::spawn_thread("child", platform::DEFAULT_MIN_STACK_SIZE, [&] {
            const std::lock_guard wait(gate);
            std::cout << "child line\n";
        });
        ASSERT_TRUE(child.has_value());
        // Set while the child still waits at the gate, so a child that looked up its parent's
        // buffer late would write here instead of to the descriptor.
        platform::set_thread_capture(late);
        hold.unlock();
        EXPECT_FALSE(child->join());
        platform::set_thread_capture(nullptr);
        out_bytes = out.take();
    }
    EXPECT_EQ(out_bytes, "child line\n");
    EXPECT_EQ(late->contents(), "");
}

TEST_F(Capture, ConcurrentWritersNeverSplitAWrite) {
    constexpr int THREADS = 4;
    constexpr int LINES = 500;
    auto buffer = std::make_shared<platform::CaptureBuffer>();
    platform::set_thread_capture(buffer);
    std::vector<platform::Thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        auto thread = platform::spawn_thread("writer", platform::DEFAULT_MIN_STACK_SIZE, [t] {
            const std::string line = "line of writer " + std::to_string(t) + "\n";
            for (int i = 0; i < LINES; ++i) {
                // The line and its newline go out in one insertion. Splitting them into two would
                // allow another thread's text in between and break the counts below.
                std::cout << line;
            }
        });
        ASSERT_TRUE(thread.has_value());
        threads.push_back(std::move(*thread));
    }
    for (auto& thread : threads) {
        EXPECT_FALSE(thread.join());
    }
    std::map<std::string, int> counts;
    std::istringstream lines(buffer->contents());
    for (std::string line; std::getline(lines, line);) {
        ++counts[line];
    }
    // A line mixed from two writers would add a key of its own, so four keys with 500 lines each
    // account for all 2000 writes.
    ASSERT_EQ(counts.size(), static_cast<std::size_t>(THREADS));
    for (int t = 0; t < THREADS; ++t) {
        EXPECT_EQ(counts["line of writer " + std::to_string(t)], LINES);
    }
}

TEST_F(Capture, StderrWriteGoesToTheBufferOrTheDescriptor) {
    auto buffer = std::make_shared<platform::CaptureBuffer>();
    platform::set_thread_capture(buffer);
    platform::write_thread_stderr("captured");
    // Takes the buffer off before the second write, so the same call now has to reach the
    // redirected descriptor.
    platform::set_thread_capture(nullptr);
    platform_tests::FdRedirect err(STDERR_FILENO);
    platform::write_thread_stderr("direct");
    EXPECT_EQ(err.take(), "direct");
    EXPECT_EQ(buffer->contents(), "captured");
}

}  // namespace
