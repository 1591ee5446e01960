/*
 * Says how often a mocked call may happen, as an inclusive range of counts. The public functions
 * all build the same private class with different bounds, using INT_MAX for no upper limit. That
 * class answers whether a count is enough or has used up the range, and puts the range into words
 * for failure messages.
 */
#include "runner/gmock/cardinality.hpp"

#include <climits>
#include <string>

#include "runner/gmock/mock_reports.hpp"

namespace testing {
namespace {

// Callers deal with zero first, so the counts that reach this are positive.
void describe_times(int n, std::ostream* os) {
    if (n == 1) {
        *os << "once";
    } else if (n == 2) {
        *os << "twice";
    } else {
        *os << n << " times";
    }
}

class BetweenCardinality : public CardinalityInterface {
  public:
    // After reporting, the bounds are still made usable: Between(5, 2) becomes 5 to 5, and
    // Exactly(-1) becomes 0 to 0 with just the lower bound reported. max_ is computed from min_,
    // so min_ must stay declared first.
    BetweenCardinality(int min, int max) : min_(min < 0 ? 0 : min), max_(max < min_ ? min_ : max) {
        // Impossible bounds are the test's mistake: a failure of the test, the first one alone.
        if (min < 0) {
            internal::report_mock_failure(
                __FILE__, __LINE__,
                "The invocation lower bound must be >= 0, but is actually " + std::to_string(min) +
                    ".");
        } else if (max < 0) {
            internal::report_mock_failure(
                __FILE__, __LINE__,
                "The invocation upper bound must be >= 0, but is actually " + std::to_string(max) +
                    ".");
        } else if (max < min) {
            internal::report_mock_failure(__FILE__, __LINE__,
                                          "The invocation upper bound (" + std::to_string(max) +
                                              ") must be >= the invocation lower bound (" +
                                              std::to_string(min) + ").");
        }
    }
    int ConservativeLowerBound() const override { return min_; }
    int ConservativeUpperBound() const override { return max_; }
    // Both ends count. For Between(2, 4), 3 calls satisfy and do not saturate, 4 do both, and 5
    // saturate but no longer satisfy.
    bool IsSatisfiedByCallCount(int call_count) const override {
        return min_ <= call_count && call_count <= max_;
    }
    bool IsSaturatedByCallCount(int call_count) const override { return call_count >= max_; }
    // Zero is tested first, so that Exactly(0) reads "never called" and AtLeast(0) "called any
    // number of times". Between(2, 4) falls through to "called between 2 and 4 times".
    void DescribeTo(std::ostream* os) const override {
        if (min_ == 0) {
            if (max_ == 0) {
                *os << "never called";
            } else if (max_ == INT_MAX) {
                *os << "called any number of times";
            } else {
                *os << "called at most ";
                describe_times(max_, os);
            }
        } else if (min_ == max_) {
            *os << "called ";
            describe_times(min_, os);
        } else if (max_ == INT_MAX) {
            *os << "called at least ";
            describe_times(min_, os);
        } else {
            *os << "called between " << min_ << " and " << max_ << " times";
        }
    }

  private:
    int min_;
    int max_;
};

}  // namespace

// Uses the same wording as DescribeTo(), so the expected and actual counts read alike: 2 gives
// "called twice".
void Cardinality::DescribeActualCallCountTo(int actual_call_count, std::ostream* os) {
    if (actual_call_count <= 0) {
        *os << "never called";
        return;
    }
    *os << "called ";
    describe_times(actual_call_count, os);
}

Cardinality AtLeast(int n) {
    return Cardinality(new BetweenCardinality(n, INT_MAX));
}

Cardinality AtMost(int n) {
    return Cardinality(new BetweenCardinality(0, n));
}

Cardinality AnyNumber() {
    return Cardinality(new BetweenCardinality(0, INT_MAX));
}

Cardinality Between(int min, int max) {
    return Cardinality(new BetweenCardinality(min, max));
}

// Equal bounds make the range satisfied and saturated at the same count, n.
Cardinality Exactly(int n) {
    return Cardinality(new BetweenCardinality(n, n));
}

}  // namespace testing
