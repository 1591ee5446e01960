#pragma once

#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "runner/gmock/cardinality.hpp"

// What every EXPECT_CALL holds whatever its function's type: its place, its text, the
// cardinality and the calls so far, whether it is retired, and the expectations that must be
// satisfied before it.
namespace testing::internal {

// The one lock of every mock's state; actions run outside it.
std::recursive_mutex& mock_mutex();

class UntypedExpectation {
  public:
    UntypedExpectation(const char* file, int line, std::string source_text);
    virtual ~UntypedExpectation() = default;

    const char* file() const { return file_; }
    int line() const { return line_; }
    // "EXPECT_CALL(mock, method(3))".
    const std::string& source_text() const { return source_text_; }

    const Cardinality& cardinality() const { return cardinality_; }
    void set_cardinality(const Cardinality& cardinality);
    // The cardinality that the actions imply while Times() was not called.
    void imply_cardinality(const Cardinality& cardinality) { cardinality_ = cardinality; }
    bool cardinality_specified() const { return cardinality_specified_; }
    int call_count() const { return call_count_; }
    void count_call() { ++call_count_; }

    bool is_satisfied() const { return cardinality_.IsSatisfiedByCallCount(call_count_); }
    bool is_saturated() const { return cardinality_.IsSaturatedByCallCount(call_count_); }
    bool is_over_saturated() const { return cardinality_.IsOverSaturatedByCallCount(call_count_); }
    bool is_retired() const { return retired_; }
    void retire() { retired_ = true; }
    bool retires_on_saturation() const { return retires_on_saturation_; }
    void set_retires_on_saturation() { retires_on_saturation_ = true; }

    void add_prerequisite(std::shared_ptr<UntypedExpectation> prerequisite);
    bool all_prerequisites_satisfied() const;
    // Retires every expectation that must come before this one, transitively.
    void retire_all_prerequisites();

    // "<file>:<line>: " and the lines of GoogleMock's texts.
    std::string place_text() const;
    // "         Expected: to be called once\n           Actual: never called - unsatisfied
    // and active\n".
    void describe_call_count(std::ostream& out) const;
    // The lines of an unmatched call about the state, not the arguments: retired, or waiting
    // for its prerequisites.
    void explain_state_mismatch(std::ostream& out) const;

  private:
    const char* file_;
    int line_;
    std::string source_text_;
    Cardinality cardinality_;
    bool cardinality_specified_ = false;
    int call_count_ = 0;
    bool retired_ = false;
    bool retires_on_saturation_ = false;
    std::vector<std::shared_ptr<UntypedExpectation>> prerequisites_;
};

}  // namespace testing::internal
