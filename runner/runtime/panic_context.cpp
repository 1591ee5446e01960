/*
 * Keeps a linked list of the live PanicContext frames of each thread, innermost first, and the
 * depth of its PanicCatch scopes. Constructors save the head of the list and destructors put it
 * back, so both kinds must end in the reverse order of their creation, on the thread that created
 * them.
 */
#include "runner/runtime/panic_context.hpp"

namespace platform {
namespace {

// Trivially destructible, so a thread that never enters a frame pays nothing at its exit.
thread_local const PanicContext* innermost_context = nullptr;
thread_local int panic_catch_depth = 0;

}  // namespace

PanicContext::PanicContext() noexcept : outer_(innermost_context) {
    innermost_context = this;
}

PanicContext::~PanicContext() {
    innermost_context = outer_;
}

void add_panic_context(std::string& message) {
    const PanicContext* const innermost = innermost_context;
    if (innermost == nullptr) {
        return;
    }
    // Puts the list back even when a describe throws.
    struct Detach {
        const PanicContext* saved;
        ~Detach() { innermost_context = saved; }
    } detach{innermost};
    innermost_context = nullptr;
    innermost->describe_chain(message);
}

void PanicContext::describe_chain(std::string& message) const {
    if (outer_ != nullptr) {
        outer_->describe_chain(message);
    }
    describe(message);
}

PanicCatch::PanicCatch() noexcept : outer_context_(innermost_context) {
    innermost_context = nullptr;
    ++panic_catch_depth;
}

PanicCatch::~PanicCatch() {
    --panic_catch_depth;
    innermost_context = outer_context_;
}

bool PanicCatch::active() noexcept {
    return panic_catch_depth != 0;
}

}  // namespace platform
