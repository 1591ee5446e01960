/*
 * Builds matchers that judge a container by its size, its elements or another container. The
 * public functions at the end keep what they are given in small factory objects, since the
 * container's type is not known yet. When such an object is converted to a Matcher<T>, it casts
 * the stored items to matchers of T's element type, or of std::size_t for SizeIs, and passes them
 * to an implementation class. The unordered, subset and superset forms share one bipartite
 * matching and differ in which side must be fully paired. IsEmpty and ContainerEq go through
 * MakePolymorphicMatcher instead.
 */
#pragma once

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "runner/gmock/comparison_matchers.hpp"

// The matchers of containers: their size, their elements in order or in any order, one or
// every element, another container's elements, subsets and supersets.
namespace testing {
namespace internal {

// The element type as std::begin yields it on a const container, so built-in arrays work as well
// as classes.
template <typename C>
using ElementOf = Bare<decltype(*std::begin(std::declval<const C&>()))>;

template <typename C>
std::size_t size_of(const C& container) {
    return static_cast<std::size_t>(std::distance(std::begin(container), std::end(container)));
}

inline const char* element_word(std::size_t count) {
    return count == 1 ? " element" : " elements";
}

// Turns a list of values or matchers into matchers for one element type, in list order.
// MatcherCast accepts both, so a plain 3 becomes a matcher for equality with 3.
template <typename E, typename List>
std::vector<Matcher<const E&>> element_matchers(const List& list) {
    std::vector<Matcher<const E&>> matchers;
    for (const auto& item : list) {
        matchers.push_back(MatcherCast<const E&>(item));
    }
    return matchers;
}

template <typename E, typename... Ms>
std::vector<Matcher<const E&>> element_matchers_of(const std::tuple<Ms...>& items) {
    std::vector<Matcher<const E&>> matchers;
    // The fold over the comma operator runs left to right, so the matcher at index i stays the one
    // for position i.
    std::apply([&matchers](
                   const auto&... item) { (matchers.push_back(MatcherCast<const E&>(item)), ...); },
               items);
    return matchers;
}

// Whether the matchers and the elements pair off one to one; with `covering_elements` every
// element needs a matcher, with `covering_matchers` every matcher an element.
template <typename E>
std::size_t maximum_pairing(const std::vector<const E*>& elements,
                            const std::vector<Matcher<const E&>>& matchers) {
    // The result is the size of a maximum bipartite matching, which the caller compares with the
    // count it needs. This array holds the current partner of each matcher, -1 while it is free;
    // later elements can still change it.
    std::vector<int> element_of_matcher(matchers.size(), -1);
    // Each matcher runs once per element here, so the search below reads a table and doesn't call
    // matchers again when it backtracks.
    std::vector<std::vector<bool>> fits(elements.size(), std::vector<bool>(matchers.size()));
    for (std::size_t e = 0; e < elements.size(); ++e) {
        for (std::size_t m = 0; m < matchers.size(); ++m) {
            fits[e][m] = matchers[m].Matches(*elements[e]);
        }
    }
    std::size_t pairs = 0;
    for (std::size_t e = 0; e < elements.size(); ++e) {
        // Within one search this stops the recursion from going round a cycle of partners. It must
        // start afresh for each element, or matchers tried for the element before would stay
        // barred.
        std::vector<bool> seen(matchers.size(), false);
        // Augmenting paths, depth first.
        std::vector<std::pair<std::size_t, std::size_t>> stack;
        const auto augment = [&](auto&& self, std::size_t element) -> bool {
            for (std::size_t m = 0; m < matchers.size(); ++m) {
                if (!fits[element][m] || seen[m]) {
                    continue;
                }
                seen[m] = true;
                // Take a free matcher, or one whose present element can move elsewhere. With
                // elements 1, 2 and matchers _, Eq(1), element 1 first takes _. Element 2 fits
                // only _, so the recursion moves element 1 to Eq(1) and both are paired, where a
                // greedy choice would stop at one pair.
                if (element_of_matcher[m] < 0 ||
                    self(self, static_cast<std::size_t>(element_of_matcher[m]))) {
                    element_of_matcher[m] = static_cast<int>(element);
                    return true;
                }
            }
            return false;
        };
        // A failed search changes no partner, so pairs found earlier stand.
        if (augment(augment, e)) {
            ++pairs;
        }
    }
    return pairs;
}

// How elements and matchers correspond: position by position, one to one in any order, each
// element with its own matcher, or each matcher with its own element.
enum class Order { ordered, unordered, subset, superset };

// Implements the four orders for one container type. It owns matchers already cast to the element
// type and only borrows the container's elements during a match.
template <typename C>
class ElementsImpl : public MatcherInterface<const C&> {
  public:
    using E = ElementOf<C>;
    ElementsImpl(std::vector<Matcher<const E&>> matchers, Order order)
        : matchers_(std::move(matchers)), order_(order) {}

    bool MatchAndExplain(const C& container, MatchResultListener* listener) const override {
        std::vector<const E*> elements;
        for (const auto& element : container) {
            elements.push_back(&element);
        }
        if (order_ == Order::ordered) {
            return match_in_order(elements, listener);
        }
        const std::size_t pairs = maximum_pairing(elements, matchers_);
        switch (order_) {
            case Order::unordered:
                // The sizes are tested first because pairs can equal the number of matchers while
                // elements are left over: 1, 2, 3 against 1, 2 gives two pairs.
                if (elements.size() != matchers_.size()) {
                    explain_count(elements.size(), listener);
                    return false;
                }
                if (pairs != matchers_.size()) {
                    *listener << "where no permutation of the elements can satisfy all matchers";
                    return false;
                }
                return true;
            case Order::subset:
                // Each element needs a matcher of its own, so duplicates count: 1, 1 is no subset
                // of 1, 2, since only one pair forms. An empty container passes with 0 pairs for 0
                // elements.
                if (pairs != elements.size()) {
                    *listener << "where no injection from elements to requirements exists";
                    return false;
                }
                return true;
            default:
                // Surplus elements are allowed here, but two equal requirements need two elements.
                // Without requirements the match succeeds.
                if (pairs != matchers_.size()) {
                    *listener << "where no injection from requirements to elements exists";
                    return false;
                }
                return true;
        }
    }

    void DescribeTo(std::ostream* os) const override {
        if (order_ == Order::ordered) {
            if (matchers_.empty()) {
                *os << "is empty";
                return;
            }
            if (matchers_.size() == 1) {
                *os << "has 1 element that ";
                matchers_[0].DescribeTo(os);
                return;
            }
            *os << "has " << matchers_.size() << " elements where\n";
            for (std::size_t i = 0; i < matchers_.size(); ++i) {
                *os << "element #" << i << " ";
                matchers_[i].DescribeTo(os);
                if (i + 1 < matchers_.size()) {
                    *os << ",\n";
                }
            }
            return;
        }
        if (order_ == Order::unordered) {
            if (matchers_.empty()) {
                *os << "is empty";
                return;
            }
            if (matchers_.size() == 1) {
                *os << "has 1 element and that element ";
                matchers_[0].DescribeTo(os);
                return;
            }
            *os << "has " << matchers_.size()
                << " elements and there exists some permutation of elements such that:\n";
            for (std::size_t i = 0; i < matchers_.size(); ++i) {
                *os << " - element #" << i << " ";
                matchers_[i].DescribeTo(os);
                if (i + 1 < matchers_.size()) {
                    *os << ", and\n";
                }
            }
            return;
        }
        *os << (order_ == Order::subset ? "an injection from elements to requirements exists "
                                          "such that:\n"
                                        : "a surjection from elements to requirements exists "
                                          "such that:\n");
        for (std::size_t i = 0; i < matchers_.size(); ++i) {
            *os << " - " << (order_ == Order::subset ? "an element " : "an element ");
            matchers_[i].DescribeTo(os);
            if (i + 1 < matchers_.size()) {
                *os << "\n";
            }
        }
    }

    void DescribeNegationTo(std::ostream* os) const override {
        // The negation of "right size and all match" is "wrong size or some element fails", so
        // each matcher is negated and the parts are joined with "or".
        if (order_ == Order::ordered) {
            if (matchers_.empty()) {
                *os << "isn't empty";
                return;
            }
            *os << "doesn't have " << matchers_.size() << element_word(matchers_.size())
                << ", or\n";
            for (std::size_t i = 0; i < matchers_.size(); ++i) {
                *os << "element #" << i << " ";
                matchers_[i].DescribeNegationTo(os);
                if (i + 1 < matchers_.size()) {
                    *os << ", or\n";
                }
            }
            return;
        }
        *os << "not (";
        DescribeTo(os);
        *os << ")";
    }

  private:
    static void explain_count(std::size_t count, MatchResultListener* listener) {
        if (count == 0) {
            *listener << "which is empty";
        } else {
            *listener << "which has " << count << element_word(count);
        }
    }

    bool match_in_order(const std::vector<const E*>& elements,
                        MatchResultListener* listener) const {
        // A size mismatch fails before any matcher runs, which also keeps the indexing below
        // within both vectors. An empty container fails without added text.
        if (elements.size() != matchers_.size()) {
            if (listener->IsInterested() && !elements.empty()) {
                explain_count(elements.size(), listener);
            }
            return false;
        }
        // Reasons from matching elements are held back until all have matched, because after a
        // failure only the failing element is reported.
        std::vector<std::string> explanations(elements.size());
        for (std::size_t i = 0; i < elements.size(); ++i) {
            StringMatchResultListener inner;
            if (!matchers_[i].MatchAndExplain(*elements[i], &inner)) {
                *listener << "whose element #" << i << " doesn't match";
                explain_if_not_empty(inner.str(), listener->stream());
                return false;
            }
            explanations[i] = inner.str();
        }
        bool first = true;
        for (std::size_t i = 0; i < explanations.size(); ++i) {
            // Elements whose matcher gave no reason are left out, so the first one written need
            // not be #0; the flag picks its opening.
            if (!explanations[i].empty()) {
                *listener << (first ? "whose element #" : ",\nand whose element #") << i
                          << " matches, " << explanations[i];
                first = false;
            }
        }
        return true;
    }

    std::vector<Matcher<const E&>> matchers_;
    Order order_;
};

// Keeps the arguments in their own types, which may all differ, until a target Matcher<T> fixes
// the container type.
template <typename... Ms>
class ElementsAreMatcher : public MatcherTag {
  public:
    ElementsAreMatcher(Order order, Ms... matchers)
        : order_(order), matchers_(std::move(matchers)...) {}
    // The conversion is const and copies from the tuple, so one object can be converted for
    // several container types.
    template <typename T>
    operator Matcher<T>() const {  // NOLINT: implicit by design.
        using C = Bare<T>;
        return Matcher<T>(std::make_shared<const ElementsImpl<C>>(
            element_matchers_of<ElementOf<C>>(matchers_), order_));
    }

  private:
    Order order_;
    std::tuple<Ms...> matchers_;
};

// The counterpart for a list whose length is known only at run time, with one item type V for all.
// It owns its items, so the source range may be gone by the time of the conversion.
template <typename V>
class ElementsAreArrayMatcher : public MatcherTag {
  public:
    ElementsAreArrayMatcher(Order order, std::vector<V> items)
        : order_(order), items_(std::move(items)) {}
    template <typename T>
    operator Matcher<T>() const {  // NOLINT: implicit by design.
        using C = Bare<T>;
        return Matcher<T>(std::make_shared<const ElementsImpl<C>>(
            element_matchers<ElementOf<C>>(items_), order_));
    }

  private:
    Order order_;
    std::vector<V> items_;
};

// Applies a matcher to container.size(), so the container needs that member.
template <typename C, typename M>
class SizeIsImpl : public MatcherInterface<const C&> {
  public:
    // After this cast a plain number, as in SizeIs(3), and a matcher, as in SizeIs(Gt(2)), are
    // handled alike.
    explicit SizeIsImpl(const M& matcher) : matcher_(MatcherCast<const std::size_t&>(matcher)) {}
    bool MatchAndExplain(const C& container, MatchResultListener* listener) const override {
        const std::size_t size = container.size();
        StringMatchResultListener inner;
        const bool matched = matcher_.MatchAndExplain(size, &inner);
        *listener << "whose size " << size << (matched ? " matches" : " doesn't match");
        explain_if_not_empty(inner.str(), listener->stream());
        return matched;
    }
    void DescribeTo(std::ostream* os) const override {
        *os << "size ";
        matcher_.DescribeTo(os);
    }
    void DescribeNegationTo(std::ostream* os) const override {
        *os << "size ";
        matcher_.DescribeNegationTo(os);
    }

  private:
    Matcher<const std::size_t&> matcher_;
};

// Contains (at least one element matches) and Each (every one does).
template <typename C>
class SomeOrEveryImpl : public MatcherInterface<const C&> {
  public:
    using E = ElementOf<C>;
    SomeOrEveryImpl(Matcher<const E&> matcher, bool every)
        : matcher_(std::move(matcher)), every_(every) {}
    bool MatchAndExplain(const C& container, MatchResultListener* listener) const override {
        std::size_t index = 0;
        for (const auto& element : container) {
            StringMatchResultListener inner;
            const bool matched = matcher_.MatchAndExplain(element, &inner);
            // One test serves both: a match settles Contains, a mismatch settles Each. Each(Gt(1))
            // on 2, 1, 3 stops at index 1, names that element and returns false.
            if (matched != every_) {
                *listener << "whose element #" << index << (every_ ? " doesn't match" : " matches");
                explain_if_not_empty(inner.str(), listener->stream());
                return !every_;
            }
            ++index;
        }
        // No element settled it, so Each holds, also for an empty container, and Contains fails
        // without a reason.
        return every_;
    }
    void DescribeTo(std::ostream* os) const override {
        if (every_) {
            *os << "only contains elements that ";
            matcher_.DescribeTo(os);
        } else {
            *os << "contains at least one element that ";
            matcher_.DescribeTo(os);
        }
    }
    void DescribeNegationTo(std::ostream* os) const override {
        // The negation of "all match" is "some element fails", so the inner matcher is negated;
        // for "at least one matches" it stays positive.
        if (every_) {
            *os << "contains some element that ";
            matcher_.DescribeNegationTo(os);
        } else {
            *os << "doesn't contain any element that ";
            matcher_.DescribeTo(os);
        }
    }

  private:
    Matcher<const E&> matcher_;
    bool every_;
};

// Holds the matcher for Contains and Each until the conversion supplies the element type to cast
// it to.
template <typename M>
class SomeOrEveryMatcher : public MatcherTag {
  public:
    SomeOrEveryMatcher(M matcher, bool every) : matcher_(std::move(matcher)), every_(every) {}
    template <typename T>
    operator Matcher<T>() const {  // NOLINT: implicit by design.
        using C = Bare<T>;
        return Matcher<T>(std::make_shared<const SomeOrEveryImpl<C>>(
            MatcherCast<const ElementOf<C>&>(matcher_), every_));
    }

  private:
    M matcher_;
    bool every_;
};

// Waits for the container type in the same way; the stored matcher is cast to std::size_t by
// SizeIsImpl.
template <typename M>
class SizeIsMatcher : public MatcherTag {
  public:
    explicit SizeIsMatcher(M matcher) : matcher_(std::move(matcher)) {}
    template <typename T>
    operator Matcher<T>() const {  // NOLINT: implicit by design.
        return Matcher<T>(std::make_shared<const SizeIsImpl<Bare<T>, M>>(matcher_));
    }

  private:
    M matcher_;
};

// The match method is a template, so one stateless object serves containers of different types
// that have empty() and size().
struct IsEmptyImpl {
    template <typename C>
    bool MatchAndExplain(const C& container, MatchResultListener* listener) const {
        if (container.empty()) {
            return true;
        }
        *listener << "whose size is " << container.size();
        return false;
    }
    void DescribeTo(std::ostream* os) const { *os << "is empty"; }
    void DescribeNegationTo(std::ostream* os) const { *os << "isn't empty"; }
};

// Owns a copy of the expected container and compares with == in iteration order. The actual
// container may be of another type if the elements can be compared.
template <typename Expected>
class ContainerEqImpl {
  public:
    explicit ContainerEqImpl(Expected expected) : expected_(std::move(expected)) {}
    template <typename C>
    bool MatchAndExplain(const C& actual, MatchResultListener* listener) const {
        // The form with both end iterators also compares lengths, so a shorter expected container
        // neither matches as a prefix nor is read past its end.
        if (std::equal(std::begin(actual), std::end(actual), std::begin(expected_),
                       std::end(expected_))) {
            return true;
        }
        // The searches below compare each element with the whole other side, a cost that is
        // skipped when the listener doesn't want the text.
        if (listener->IsInterested()) {
            std::string extra;
            // These loops look at presence only, not at position or count. For 1, 2, 4 against 1,
            // 2, 3 they find the unexpected 4 and the missing 3; for 2, 1 against 1, 2 they find
            // nothing to add.
            for (const auto& element : actual) {
                if (std::find(std::begin(expected_), std::end(expected_), element) ==
                    std::end(expected_)) {
                    extra += (extra.empty() ? "" : ", ") + print_text(element);
                }
            }
            std::string missing;
            for (const auto& element : expected_) {
                if (std::find(std::begin(actual), std::end(actual), element) == std::end(actual)) {
                    missing += (missing.empty() ? "" : ", ") + print_text(element);
                }
            }
            if (!extra.empty()) {
                *listener << "which has these unexpected elements: " << extra;
            }
            if (!missing.empty()) {
                *listener << (extra.empty() ? "which doesn't have these expected elements: "
                                            : ",\nand doesn't have these expected elements: ")
                          << missing;
            }
        }
        return false;
    }
    void DescribeTo(std::ostream* os) const { *os << "equals " << print_text(expected_); }
    void DescribeNegationTo(std::ostream* os) const {
        *os << "does not equal " << print_text(expected_);
    }

  private:
    Expected expected_;
};

// Copies the range, so the matcher doesn't depend on the lifetime of the caller's container.
template <typename Container>
auto items_of(const Container& container) {
    using V = Bare<decltype(*std::begin(container))>;
    return std::vector<V>(std::begin(container), std::end(container));
}

}  // namespace internal

// The arguments are taken by value, so string literals decay to pointers that a tuple can store.
template <typename... Ms>
auto ElementsAre(Ms... matchers) {
    return internal::ElementsAreMatcher<Ms...>(internal::Order::ordered, matchers...);
}
template <typename... Ms>
auto UnorderedElementsAre(Ms... matchers) {
    return internal::ElementsAreMatcher<Ms...>(internal::Order::unordered, matchers...);
}

template <typename Container>
auto ElementsAreArray(const Container& container) {
    return internal::ElementsAreArrayMatcher<internal::Bare<decltype(*std::begin(container))>>(
        internal::Order::ordered, internal::items_of(container));
}
// A braced list needs its own overload, because the type of a plain template parameter can't be
// deduced from it.
template <typename T>
auto ElementsAreArray(std::initializer_list<T> items) {
    return internal::ElementsAreArrayMatcher<T>(internal::Order::ordered, std::vector<T>(items));
}
// The range from first to first + count must be readable during this call only, as it is copied at
// once.
template <typename T>
auto ElementsAreArray(const T* first, std::size_t count) {
    return internal::ElementsAreArrayMatcher<T>(internal::Order::ordered,
                                                std::vector<T>(first, first + count));
}
// The unnamed parameter removes this overload for types that can't be dereferenced. Both arguments
// must have one type, so a pointer with a count goes to the overload above.
template <typename Iterator, typename = decltype(*std::declval<Iterator>())>
auto ElementsAreArray(Iterator first, Iterator last) {
    using V = internal::Bare<decltype(*first)>;
    return internal::ElementsAreArrayMatcher<V>(internal::Order::ordered,
                                                std::vector<V>(first, last));
}
template <typename Container>
auto UnorderedElementsAreArray(const Container& container) {
    return internal::ElementsAreArrayMatcher<internal::Bare<decltype(*std::begin(container))>>(
        internal::Order::unordered, internal::items_of(container));
}
template <typename T>
auto UnorderedElementsAreArray(std::initializer_list<T> items) {
    return internal::ElementsAreArrayMatcher<T>(internal::Order::unordered, std::vector<T>(items));
}
// The argument is the larger side: each element of the tested container must pair with its own
// item in it.
template <typename Container>
auto IsSubsetOf(const Container& container) {
    return internal::ElementsAreArrayMatcher<internal::Bare<decltype(*std::begin(container))>>(
        internal::Order::subset, internal::items_of(container));
}
template <typename T>
auto IsSubsetOf(std::initializer_list<T> items) {
    return internal::ElementsAreArrayMatcher<T>(internal::Order::subset, std::vector<T>(items));
}
// The argument is the smaller side: each of its items must pair with its own element of the tested
// container.
template <typename Container>
auto IsSupersetOf(const Container& container) {
    return internal::ElementsAreArrayMatcher<internal::Bare<decltype(*std::begin(container))>>(
        internal::Order::superset, internal::items_of(container));
}
template <typename T>
auto IsSupersetOf(std::initializer_list<T> items) {
    return internal::ElementsAreArrayMatcher<T>(internal::Order::superset, std::vector<T>(items));
}

template <typename M>
auto Contains(M matcher) {
    return internal::SomeOrEveryMatcher<M>(matcher, false);
}
template <typename M>
auto Each(M matcher) {
    return internal::SomeOrEveryMatcher<M>(matcher, true);
}
template <typename M>
auto SizeIs(M matcher) {
    return internal::SizeIsMatcher<M>(matcher);
}
inline auto IsEmpty() {
    return MakePolymorphicMatcher(internal::IsEmptyImpl());
}
// The expected container is copied into the matcher, so later changes to the caller's object have
// no effect.
template <typename Container>
auto ContainerEq(const Container& expected) {
    return MakePolymorphicMatcher(internal::ContainerEqImpl<Container>(expected));
}

}  // namespace testing
