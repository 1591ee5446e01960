#pragma once

#include <cstddef>
#include <iterator>
#include <span>

#include "runner/report/finished_test.hpp"
#include "runner/report/test_outcome.hpp"

namespace runner {

// The recorded results whose outcome belongs to one group, read in place in the order of
// arrival: a run's end reads its groups without a list of its own for each.
class ResultGroup {
  public:
    using Member = bool (*)(const TestOutcome&);

    class Iterator {
      public:
        using value_type = FinishedTest;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        Iterator(const FinishedTest* at, const FinishedTest* end, Member member)
            : at_(at), end_(end), member_(member) {
            skip_others();
        }

        const FinishedTest& operator*() const { return *at_; }
        const FinishedTest* operator->() const { return at_; }
        Iterator& operator++() {
            ++at_;
            skip_others();
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

      private:
        void skip_others() {
            while (at_ != end_ && !member_(at_->outcome)) {
                ++at_;
            }
        }

        const FinishedTest* at_ = nullptr;
        const FinishedTest* end_ = nullptr;
        Member member_ = nullptr;
    };

    ResultGroup(std::span<const FinishedTest> results, Member member)
        : results_(results), member_(member) {}

    Iterator begin() const { return {results_.data(), results_.data() + results_.size(), member_}; }
    Iterator end() const {
        const FinishedTest* last = results_.data() + results_.size();
        return {last, last, member_};
    }
    bool empty() const { return begin() == end(); }
    std::size_t size() const { return static_cast<std::size_t>(std::distance(begin(), end())); }
    // The first member; the group must not be empty.
    const FinishedTest& front() const { return *begin(); }

  private:
    std::span<const FinishedTest> results_;
    Member member_;
};

}  // namespace runner
