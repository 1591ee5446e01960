// Capture on a thread must register no thread-local destructor: registering one allocates, and
// under memory pressure the C++ runtime ends the process when it cannot. The test binary puts
// itself in front of glibc's registration function to count the registrations of one thread.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "runner/runtime/capture.hpp"
#include "runner/runtime/stdio_capture.hpp"

namespace {

std::atomic<pid_t> watched_thread{0};
std::atomic<int> watched_registrations{0};

using RegisterFunction = int (*)(void (*)(void*), void*, void*);

}  // namespace

extern "C" int __cxa_thread_atexit_impl(void (*destructor)(void*), void* object, void* dso) {
    if (::gettid() == watched_thread.load()) {
        ++watched_registrations;
    }
    static const auto next =
        reinterpret_cast<RegisterFunction>(::dlsym(RTLD_NEXT, "__cxa_thread_atexit_impl"));
    return next(destructor, object, dso);
}

namespace {

// Runs `body` on a new thread and counts the thread-local destructors it registered.
int registrations_on_new_thread(const std::function<void()>& body) {
    watched_registrations = 0;
    std::thread thread([&body] {
        watched_thread = ::gettid();
        body();
        watched_thread = 0;
    });
    thread.join();
    return watched_registrations.load();
}

TEST(ThreadLocalDestructors, TheCountSeesAThreadLocalString) {
    EXPECT_EQ(registrations_on_new_thread([] {
                  thread_local std::string probe;
                  probe = "registers its destructor at first use";
              }),
              1);
}

TEST(ThreadLocalDestructors, CapturingOnAThreadRegistersNone) {
    platform::install_capturing_streams();
    const platform::StdioCapture stdio;
    auto buffer = std::make_shared<platform::CaptureBuffer>();
    EXPECT_EQ(registrations_on_new_thread([&buffer] {
                  platform::set_thread_capture(buffer);
                  std::cout << "out ";
                  std::cerr << "err ";
                  std::printf("printf ");
                  platform::write_thread_stderr("report");
                  EXPECT_EQ(platform::thread_capture(), buffer);
                  platform::set_thread_capture(nullptr);
                  std::cout.flush();
              }),
              0);
    EXPECT_EQ(buffer->contents(), "out err printf report");
}

}  // namespace
