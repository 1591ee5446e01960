/*
 * Links expectations into chains of prerequisites, and keeps one current Sequence per thread,
 * which the outermost InSequence creates and deletes while nested ones share it.
 */
#include "runner/gmock/sequences.hpp"

namespace testing {
namespace {

thread_local Sequence* current_sequence = nullptr;

}  // namespace

// Copies of a Sequence share `last_`, so adding through any copy extends the same chain.
void Sequence::add(const Expectation& expectation) const {
    // The first expectation added has nothing to wait for.
    if (last_->get() != nullptr) {
        expectation.get()->add_prerequisite(last_->get());
    }
    *last_ = expectation;
}

InSequence::InSequence() : owns_(current_sequence == nullptr) {
    if (owns_) {
        current_sequence = new Sequence;
    }
}

InSequence::~InSequence() {
    if (owns_) {
        delete current_sequence;
        current_sequence = nullptr;
    }
}

namespace internal {

Sequence* implicit_sequence() {
    return current_sequence;
}

}  // namespace internal
}  // namespace testing
