#pragma once

// runner::shared<T>(): one T for every test of the run that asks for it.
//
// Built by the first test that asks, on that test's thread (others asking meanwhile wait), and
// destroyed after the run's report is complete, when the process ends normally, in the reverse
// order of construction. Tests running in parallel share it: T guards its own state. A
// construction that fails fails that test and every later test that asks, each with the same
// report, and is not tried again. Threads that the constructor starts belong to no test.

#include <exception>
#include <optional>
#include <source_location>
#include <string>
#include <thread>

namespace runner {

namespace shared_detail {

// The state of one shared resource, whatever its type. Every slot's state is read and changed
// under one lock of the process; constructions run outside it.
class SharedSlot {
  public:
    using Build = void* (*)();
    using Destroy = void (*)(void*);

    // The object, built through `build` on the first call; a call while another thread builds
    // it waits. A failed construction is raised again on every later call: a panic as a panic
    // with the same message at `where`, any other exception as the same exception.
    void* get(Build build, Destroy destroy, const std::source_location& where);

    // Destroys the object, if built; a later get() panics.
    void destroy();

  private:
    enum class Phase { empty, building, built, failed, destroyed };

    [[noreturn]] void raise_failure(const std::source_location& where) const;

    Phase phase_ = Phase::empty;
    std::thread::id builder_;
    void* object_ = nullptr;
    Destroy destroy_ = nullptr;
    // The failed construction: a panic's message, or any other exception.
    std::optional<std::string> panic_message_;
    std::exception_ptr exception_;
};

}  // namespace shared_detail

template <typename T>
T& shared(const std::source_location& where = std::source_location::current()) {
    // Never destroyed: tests abandoned by the run may still ask while the process ends.
    static auto* const slot = new shared_detail::SharedSlot();
    void* object = slot->get([]() -> void* { return new T(); },
                             [](void* built) { delete static_cast<T*>(built); }, where);
    return *static_cast<T*>(object);
}

// Destroys the shared resources built so far, the last built first. False when a destructor
// failed (a failed expectation or an exception), after its report went to standard error.
bool destroy_shared_resources();

}  // namespace runner
