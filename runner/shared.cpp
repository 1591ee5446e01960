#include "runner/shared.hpp"

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "runner/runtime/exception_report.hpp"
#include "runner/runtime/expectation.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/runtime/test_ownership.hpp"
#include "runner/runtime/test_skip.hpp"

namespace runner {
namespace {

struct Registry {
    std::mutex mutex;
    std::condition_variable changed;
    // The slots whose object is built, in the order their constructions ended.
    std::vector<shared_detail::SharedSlot*> built;
};

// Never destroyed: abandoned tests may still ask while the process ends.
Registry& registry() {
    static auto* const instance = new Registry();
    return *instance;
}

}  // namespace

namespace shared_detail {

void* SharedSlot::get(Build build, Destroy destroy, const std::source_location& where) {
    Registry& shared = registry();
    std::unique_lock lock(shared.mutex);
    const std::thread::id self = std::this_thread::get_id();
    shared.changed.wait(lock, [&] { return phase_ != Phase::building || builder_ == self; });
    switch (phase_) {
        case Phase::built:
            return object_;
        case Phase::building:
            lock.unlock();
            platform::panic("a shared resource was asked for by its own constructor", where);
        case Phase::failed:
            lock.unlock();
            raise_failure(where);
        case Phase::destroyed:
            lock.unlock();
            platform::panic("a shared resource was asked for after the run", where);
        case Phase::empty:
            break;
    }
    phase_ = Phase::building;
    builder_ = self;
    lock.unlock();

    // Ends the construction under the lock and wakes the threads waiting for it.
    const auto settle = [&](Phase phase) {
        const std::lock_guard relock(shared.mutex);
        phase_ = phase;
        builder_ = {};
        if (phase == Phase::built) {
            shared.built.push_back(this);
        }
        shared.changed.notify_all();
    };
    try {
        const platform::NewThreadsOfNoTest detached;
        object_ = build();
        destroy_ = destroy;
    } catch (const platform::TestSkip&) {
        // Nothing failed: a later test tries again.
        settle(Phase::empty);
        throw;
    } catch (const platform::Panic& panic) {
        panic_message_ = panic.message();
        settle(Phase::failed);
        throw;
    } catch (...) {
        exception_ = std::current_exception();
        settle(Phase::failed);
        throw;
    }
    settle(Phase::built);
    return object_;
}

void SharedSlot::raise_failure(const std::source_location& where) const {
    if (panic_message_) {
        platform::panic(*panic_message_, where);
    }
    std::rethrow_exception(exception_);
}

void SharedSlot::destroy() {
    void* object = nullptr;
    {
        const std::lock_guard lock(registry().mutex);
        object = std::exchange(object_, nullptr);
        phase_ = Phase::destroyed;
    }
    if (object != nullptr) {
        destroy_(object);
    }
}

}  // namespace shared_detail

bool destroy_shared_resources() {
    std::vector<shared_detail::SharedSlot*> built;
    {
        const std::lock_guard lock(registry().mutex);
        built.swap(registry().built);
    }
    // A destructor's failed expectation counts here, not as a failure of no test.
    const platform::CountedExpectations counted;
    bool sound = true;
    for (auto slot = built.rbegin(); slot != built.rend(); ++slot) {
        const std::size_t failed_before = platform::failed_expectations();
        try {
            (*slot)->destroy();
        } catch (...) {
            // A panic reported itself when raised; any other exception is reported here.
            platform::report_current_exception();
            sound = false;
        }
        if (platform::failed_expectations() != failed_before) {
            sound = false;
        }
    }
    return sound;
}

}  // namespace runner
