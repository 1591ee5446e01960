/*
 * Diverts reported failures into the innermost living catcher. A failure goes first to the
 * reporting thread's own catcher, then to the one that serves every thread, and is refused when
 * neither exists. A catcher remembers the one it replaced and puts it back when destroyed, so
 * catchers of one kind must end in reverse order of their creation, and a thread's catcher must
 * end on the thread that made it.
 */
#include "runner/gtest/failure_catcher.hpp"

#include <utility>

namespace runner::gtest {
namespace {

thread_local FailureCatcher* thread_catcher = nullptr;

// The catcher for every thread; the mutex keeps it alive while a failure is handed to it.
std::mutex every_thread_mutex;
FailureCatcher* every_thread_catcher = nullptr;

std::string listed(const CaughtFailure& failure) {
    return failure.place + (failure.fatal ? ": Fatal failure:\n" : ": Non-fatal failure:\n") +
           failure.message + "\n";
}

}  // namespace

FailureCatcher::FailureCatcher(bool every_thread) : every_thread_(every_thread) {
    if (every_thread_) {
        const std::lock_guard lock(every_thread_mutex);
        previous_ = every_thread_catcher;
        every_thread_catcher = this;
    } else {
        previous_ = thread_catcher;
        thread_catcher = this;
    }
}

FailureCatcher::~FailureCatcher() {
    if (every_thread_) {
        const std::lock_guard lock(every_thread_mutex);
        every_thread_catcher = previous_;
    } else {
        thread_catcher = previous_;
    }
}

void FailureCatcher::keep(CaughtFailure failure) {
    const std::lock_guard lock(mutex_);
    failures_.push_back(std::move(failure));
}

std::vector<CaughtFailure> FailureCatcher::failures() const {
    // Returns a copy made under the lock, so the caller can walk the list while other threads
    // still add to it.
    const std::lock_guard lock(mutex_);
    return failures_;
}

bool catch_failure(std::string_view place, std::string_view message, bool fatal) {
    CaughtFailure failure{std::string(place), std::string(message), fatal};
    // The pointer is thread_local, so it is read without a lock; a thread's own catcher hides the
    // shared one.
    if (thread_catcher != nullptr) {
        thread_catcher->keep(std::move(failure));
        return true;
    }
    const std::lock_guard lock(every_thread_mutex);
    if (every_thread_catcher == nullptr) {
        return false;
    }
    every_thread_catcher->keep(std::move(failure));
    return true;
}

::testing::AssertionResult check_caught_failures(const FailureCatcher& catcher, bool fatal,
                                                 std::string_view substring) {
    const std::vector<CaughtFailure> failures = catcher.failures();
    std::string expected = fatal ? "Expected: 1 fatal failure" : "Expected: 1 non-fatal failure";
    std::string actual;
    if (failures.size() == 1) {
        const CaughtFailure& only = failures.front();
        if (only.fatal == fatal) {
            if (only.message.find(substring) != std::string::npos) {
                return ::testing::AssertionSuccess();
            }
            // Added only when the kind was right and the text was not, so a failure of the wrong
            // kind is explained by its kind alone.
            expected += " containing \"" + std::string(substring) + "\"";
        }
        actual = "  Actual:\n" + listed(only);
    } else {
        actual = "  Actual: " + std::to_string(failures.size()) + " failures";
        for (const CaughtFailure& failure : failures) {
            actual += "\n" + listed(failure);
        }
    }
    return ::testing::AssertionFailure() << expected << "\n" << actual;
}

}  // namespace runner::gtest
