/*
 * Answers, for a number of calls, whether it is enough and whether another would be too many.
 * Cardinality forwards these questions to a shared, immutable implementation, so copies are cheap
 * and agree with one another. Over-saturation is worked out here from the two answers.
 */
#pragma once

#include <climits>
#include <memory>
#include <ostream>

// How many calls an expectation wants: the interface a cardinality implements, Cardinality
// holding one, and the built-in ones.
namespace testing {

class CardinalityInterface {
  public:
    virtual ~CardinalityInterface() = default;
    // The default bounds span 0 to INT_MAX, so an implementation that overrides neither claims
    // nothing false.
    virtual int ConservativeLowerBound() const { return 0; }
    virtual int ConservativeUpperBound() const { return INT_MAX; }
    virtual bool IsSatisfiedByCallCount(int call_count) const = 0;
    virtual bool IsSaturatedByCallCount(int call_count) const = 0;
    virtual void DescribeTo(std::ostream* os) const = 0;
};

class Cardinality {
  public:
    Cardinality() = default;
    // Takes ownership: impl must come from new and go to one Cardinality, whose copies then share
    // it.
    explicit Cardinality(const CardinalityInterface* impl) : impl_(impl) {}

    int ConservativeLowerBound() const { return impl_->ConservativeLowerBound(); }
    int ConservativeUpperBound() const { return impl_->ConservativeUpperBound(); }
    bool IsSatisfiedByCallCount(int call_count) const {
        return impl_->IsSatisfiedByCallCount(call_count);
    }
    bool IsSaturatedByCallCount(int call_count) const {
        return impl_->IsSaturatedByCallCount(call_count);
    }
    // If 1 to 3 calls are wanted and saturation starts at 3, a third call is saturated but still
    // satisfied, while a fourth is over-saturated.
    bool IsOverSaturatedByCallCount(int call_count) const {
        return impl_->IsSaturatedByCallCount(call_count) &&
               !impl_->IsSatisfiedByCallCount(call_count);
    }
    void DescribeTo(std::ostream* os) const { impl_->DescribeTo(os); }
    // "never called", "called once", "called twice", "called 3 times".
    static void DescribeActualCallCountTo(int actual_call_count, std::ostream* os);

  private:
    std::shared_ptr<const CardinalityInterface> impl_;
};

Cardinality AtLeast(int n);
Cardinality AtMost(int n);
Cardinality AnyNumber();
Cardinality Between(int min, int max);
Cardinality Exactly(int n);

inline Cardinality MakeCardinality(const CardinalityInterface* impl) {
    return Cardinality(impl);
}

}  // namespace testing
