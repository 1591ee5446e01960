/*
 * Checks where C stdio output goes while a StdioCapture lives: into the calling thread's capture
 * buffer if it has one, else straight to the descriptor. The capture swaps the global stdout and
 * stderr when it is built and normally puts them back when it ends. The tests therefore scope it
 * with blocks and compare the stream pointers around them. FdRedirect collects what reaches a real
 * descriptor, and the buffer shows what was kept from it.
 */
#include "runner/runtime/stdio_capture.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>

#include "fd_redirect.hpp"
#include "platform/process.hpp"
#include "runner/runtime/capture.hpp"
#include "runner/runtime/thread.hpp"

namespace {

class StdioCaptureTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::install_capturing_streams(); }
    // The capture belongs to the thread and the tests share one, so a test left early by an ASSERT
    // would otherwise pass its buffer on to the next.
    void TearDown() override { platform::set_thread_capture(nullptr); }
};

TEST_F(StdioCaptureTest, CStdioJoinsTheCaptureOfTheThreadAndItsChildrenInOrder) {
    const platform::StdioCapture stdio;
    auto buffer = std::make_shared<platform::CaptureBuffer>();
    platform::set_thread_capture(buffer);
    std::cout << "a";
    std::printf("b%d", 1);
    std::puts("c");
    std::fwrite("d", 1, 1, stdout);
    std::fprintf(stderr, "e");
    std::cerr << "f";
    std::fputc('g', stdout);
    auto child = platform::spawn_thread("child", platform::DEFAULT_MIN_STACK_SIZE, [] {
        std::printf("h");
        std::cout << "i";
        std::fputs("j", stderr);
    });
    ASSERT_TRUE(child.has_value());
    // False means that the body ended without an exception. The join also fixes the order: the
    // child's "hij" is complete before "k" is printed.
    EXPECT_FALSE(child->join());
    std::printf("%s\n", "k");
    platform::set_thread_capture(nullptr);
    // Only puts and the last printf add a line end: "a", "b1", "c\n", then d to j with no break,
    // then "k\n".
    EXPECT_EQ(buffer->contents(), "ab1c\ndefghijk\n");
}

TEST_F(StdioCaptureTest, WithoutACaptureEachCallReachesTheDescriptorAtOnce) {
    platform_tests::FdRedirect out(STDOUT_FILENO);
    platform_tests::FdRedirect err(STDERR_FILENO);
    const platform::StdioCapture stdio;
    std::printf("to %s", "stdout");
    std::fputs("to stderr", stderr);
    // No flush: the streams hold no buffer.
    EXPECT_EQ(out.take(), "to stdout");
    EXPECT_EQ(err.take(), "to stderr");
}

TEST_F(StdioCaptureTest, TheOriginalStreamsComeBackUntouched) {
    std::FILE* const original_out = stdout;
    std::FILE* const original_err = stderr;
    {
        const platform::StdioCapture stdio;
        EXPECT_NE(stdout, original_out);
        EXPECT_NE(stderr, original_err);
        // The capturing stream has no descriptor behind it, so fileno gives -1.
        EXPECT_EQ(::fileno(stdout), -1);
    }
    EXPECT_EQ(stdout, original_out);
    EXPECT_EQ(stderr, original_err);
    EXPECT_EQ(::fileno(stdout), STDOUT_FILENO);

    auto buffer = std::make_shared<platform::CaptureBuffer>();
    platform_tests::FdRedirect out(STDOUT_FILENO);
    platform::set_thread_capture(buffer);
    std::printf("after the run");
    // The original stream may hold text back again, so without this flush take() could come too
    // early. The thread's capture is still set, yet the text must pass it by.
    std::fflush(stdout);
    platform::set_thread_capture(nullptr);
    EXPECT_EQ(out.take(), "after the run");
    EXPECT_EQ(buffer->contents(), "");
}

// A thread of a test that outlives the run may read `stdout` at any time: the capture leaves the
// capturing streams to it, and the next capture takes them over and puts the originals back.
TEST_F(StdioCaptureTest, WhileThreadsOfTestsLiveTheCapturingStreamsStay) {
    std::FILE* const original_out = stdout;
    std::FILE* const original_err = stderr;
    std::FILE* capturing_out = nullptr;
    // Counts as a live thread without starting one, so the end of the first capture must leave its
    // streams in place.
    platform::LiveThreadCount::add();
    {
        const platform::StdioCapture stdio;
        capturing_out = stdout;
    }
    EXPECT_EQ(stdout, capturing_out);
    EXPECT_NE(stderr, original_err);
    {
        platform_tests::FdRedirect out(STDOUT_FILENO);
        std::printf("straight through");
        EXPECT_EQ(out.take(), "straight through");
    }
    {
        const platform::StdioCapture stdio;
        EXPECT_EQ(stdout, capturing_out);
        // Taken back while the second capture still stands, so its end finds the count lowered and
        // restores the originals.
        platform::LiveThreadCount::remove();
    }
    EXPECT_EQ(stdout, original_out);
    EXPECT_EQ(stderr, original_err);
    EXPECT_EQ(::fileno(stdout), STDOUT_FILENO);
}

TEST_F(StdioCaptureTest, WhatTheOriginalStreamHeldIsWrittenBeforeTheCapture) {
    platform_tests::FdRedirect out(STDOUT_FILENO);
    std::printf("held ");  // kept by the stream: no line end, and stdout is no terminal here
    {
        // Building the capture must flush the original stream; otherwise "held " would reach the
        // descriptor after the direct text.
        const platform::StdioCapture stdio;
        std::printf("then direct");
    }
    EXPECT_EQ(out.take(), "held then direct");
}

}  // namespace
