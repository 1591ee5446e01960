#pragma once

#include <atomic>

namespace test_support {

// Threads that outlive the test that starts them, and the test that runs after it. Each such
// thread acts only once the next test runs, and the next test ends only once every such thread
// is gone (or the process with it), so the thread acts while that test runs however the
// scheduler deals them.
class LeftBehind {
  public:
    // In the test that leaves a thread behind, before it starts the thread.
    void expect_thread() { left_.fetch_add(1); }

    // On the thread left behind, first: returns once the next test runs. The count drops as
    // the thread ends, however it ends (a return, a panic that ends it, pthread_exit).
    void wait_for_the_next_test() {
        thread_local const Leaving leaving{*this};
        next_test_runs_.wait(false);
    }

    // The next test's body: lets the threads act and returns once every one is gone.
    void run_until_they_are_gone() {
        next_test_runs_.store(true);
        next_test_runs_.notify_all();
        for (int left = left_.load(); left != 0; left = left_.load()) {
            left_.wait(left);
        }
    }

  private:
    struct Leaving {
        LeftBehind& threads;
        ~Leaving() {
            threads.left_.fetch_sub(1);
            threads.left_.notify_all();
        }
    };

    std::atomic<int> left_{0};
    std::atomic<bool> next_test_runs_{false};
};

}  // namespace test_support
