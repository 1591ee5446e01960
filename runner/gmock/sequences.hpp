#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "runner/gmock/untyped_expectation.hpp"

// The order between expectations: Expectation names one, ExpectationSet several, a Sequence
// chains those added to it, and an InSequence object chains every expectation made while it
// lives on its thread.
namespace testing {

class Expectation {
  public:
    Expectation() = default;
    explicit Expectation(std::shared_ptr<internal::UntypedExpectation> expectation)
        : expectation_(std::move(expectation)) {}
    const std::shared_ptr<internal::UntypedExpectation>& get() const { return expectation_; }
    bool operator==(const Expectation& other) const { return expectation_ == other.expectation_; }
    bool operator!=(const Expectation& other) const { return !(*this == other); }

  private:
    std::shared_ptr<internal::UntypedExpectation> expectation_;
};

class ExpectationSet {
  public:
    ExpectationSet() = default;
    ExpectationSet(const Expectation& expectation) { *this += expectation; }  // NOLINT
    ExpectationSet& operator+=(const Expectation& expectation) {
        expectations_.push_back(expectation);
        return *this;
    }
    int size() const { return static_cast<int>(expectations_.size()); }
    std::vector<Expectation>::const_iterator begin() const { return expectations_.begin(); }
    std::vector<Expectation>::const_iterator end() const { return expectations_.end(); }

  private:
    std::vector<Expectation> expectations_;
};

class Sequence {
  public:
    Sequence() : last_(std::make_shared<Expectation>()) {}
    // Makes `expectation` follow the last one added.
    void add(const Expectation& expectation) const;

  private:
    std::shared_ptr<Expectation> last_;
};

class InSequence {
  public:
    InSequence();
    ~InSequence();
    InSequence(const InSequence&) = delete;
    InSequence& operator=(const InSequence&) = delete;

  private:
    bool owns_;
};

namespace internal {

// The sequence of the InSequence object alive on this thread, null when none.
Sequence* implicit_sequence();

}  // namespace internal
}  // namespace testing
