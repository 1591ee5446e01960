/*
 * Builds matchers out of other matchers in two stages. A factory such as AllOf or Field stores its
 * operands in a small object derived from MatcherTag; when that object is converted to a
 * Matcher<T>, T becomes known, the operands go through MatcherCast and an implementation is made
 * from them. Bare values can therefore stand where a matcher is asked for. Junctions and pairs
 * collect inner explanations in private listeners and pass on the text that bears on the outcome.
 * Matches, Value and ExplainMatchResult make the same conversion to run a matcher on a value
 * directly.
 */
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "runner/gmock/comparison_matchers.hpp"

// The matchers built on others: conjunction, disjunction, negation, predicates, what a callable
// makes of the value, what a pointer points to, a field, a property, a pair's parts, an
// optional's value; and the calls that run a matcher on a value.
namespace testing {
namespace internal {

template <typename T>
class JunctionImpl : public MatcherInterface<MatchArgument<T>> {
  public:
    JunctionImpl(std::vector<Matcher<T>> matchers, bool all)
        : matchers_(std::move(matchers)), all_(all) {}
    bool MatchAndExplain(MatchArgument<T> x, MatchResultListener* listener) const override {
        std::string explanations;
        // The first matcher whose result differs from all_ settles the outcome and the rest aren't
        // run: for AllOf that is the first failure, for AnyOf the first success. With no matchers
        // the loop settles nothing and the result is all_, true for AllOf and false for AnyOf.
        for (const auto& matcher : matchers_) {
            StringMatchResultListener inner;
            const bool matched = matcher.MatchAndExplain(x, &inner);
            // AllOf(Gt(1), Lt(5)) on 7: the first gives true and the loop goes on, the second
            // gives false, which differs from all_, so the result is false. The texts gathered
            // before it are dropped.
            if (matched != all_) {
                *listener << inner.str();
                return !all_;
            }
            // Kept in case no single matcher decides; then the texts of all of them together
            // explain the outcome.
            if (!inner.str().empty()) {
                explanations += (explanations.empty() ? "" : ", and ") + inner.str();
            }
        }
        *listener << explanations;
        return all_;
    }
    void DescribeTo(std::ostream* os) const override { describe(os, false); }
    void DescribeNegationTo(std::ostream* os) const override { describe(os, true); }

  private:
    void describe(std::ostream* os, bool negation) const {
        if (matchers_.size() == 1) {
            negation ? matchers_[0].DescribeNegationTo(os) : matchers_[0].DescribeTo(os);
            return;
        }
        // A negated conjunction is a disjunction of negations, and the reverse, so negation swaps
        // the word: AllOf(Gt(1), Lt(5)) reads "(is > 1) and (is < 5)", its negation "(isn't > 1)
        // or (isn't < 5)".
        const char* joint = (all_ != negation) ? " and " : " or ";
        for (std::size_t i = 0; i < matchers_.size(); ++i) {
            *os << (i == 0 ? "(" : joint) << (i == 0 ? "" : "(");
            negation ? matchers_[i].DescribeNegationTo(os) : matchers_[i].DescribeTo(os);
            *os << ")";
        }
    }

    std::vector<Matcher<T>> matchers_;
    bool all_;
};

// Holds the operands in a tuple as they were given, since the type to match isn't known yet; one
// object can be converted to several Matcher<T> types.
template <typename... Ms>
class JunctionMatcher : public MatcherTag {
  public:
    JunctionMatcher(bool all, Ms... matchers) : all_(all), matchers_(std::move(matchers)...) {}
    template <typename T>
    operator Matcher<T>() const {  // NOLINT: implicit by design.
        std::vector<Matcher<T>> typed;
        // The fold over the comma operator runs left to right, so the order of the arguments is
        // the order of the tests. A guard placed first, such as NotNull() in an AllOf, therefore
        // shields the matchers after it.
        std::apply([&typed](const auto&... m) { (typed.push_back(MatcherCast<T>(m)), ...); },
                   matchers_);
        return Matcher<T>(std::make_shared<const JunctionImpl<T>>(std::move(typed), all_));
    }

  private:
    bool all_;
    std::tuple<Ms...> matchers_;
};

template <typename T>
class NotImpl : public MatcherInterface<MatchArgument<T>> {
  public:
    explicit NotImpl(Matcher<T> inner) : inner_(std::move(inner)) {}
    bool MatchAndExplain(MatchArgument<T> x, MatchResultListener* listener) const override {
        return !inner_.MatchAndExplain(x, listener);
    }
    // The two descriptions trade places, so Not(Eq(5)) reads "isn't equal to 5".
    void DescribeTo(std::ostream* os) const override { inner_.DescribeNegationTo(os); }
    void DescribeNegationTo(std::ostream* os) const override { inner_.DescribeTo(os); }

  private:
    Matcher<T> inner_;
};

template <typename M>
class NotMatcher : public MatcherTag {
  public:
    explicit NotMatcher(M inner) : inner_(std::move(inner)) {}
    template <typename T>
    operator Matcher<T>() const {  // NOLINT: implicit by design.
        return Matcher<T>(std::make_shared<const NotImpl<T>>(MatcherCast<T>(inner_)));
    }

  private:
    M inner_;
};

template <typename Predicate>
class TrulyImpl {
  public:
    explicit TrulyImpl(Predicate predicate) : predicate_(std::move(predicate)) {}
    template <typename T>
    bool MatchAndExplain(const T& x, MatchResultListener* listener) const {
        // predicate_ is const here, so a function object needs a const operator(), which a mutable
        // lambda lacks. Its result need only convert to bool.
        if (predicate_(x)) {
            return true;
        }
        *listener << "didn't satisfy the given predicate";
        return false;
    }
    void DescribeTo(std::ostream* os) const { *os << "satisfies the given predicate"; }
    void DescribeNegationTo(std::ostream* os) const {
        *os << "doesn't satisfy the given predicate";
    }

  private:
    Predicate predicate_;
};

// The parts of a value that a matcher looks at: through a callable, a pointer, a field, a
// property, a pair or an optional; `Part` gives `get(x)`, `words` and the explanation.
template <typename T, typename Part>
class PartImpl : public MatcherInterface<MatchArgument<T>> {
  public:
    using Value =
        Bare<decltype(Part::get(std::declval<const Part&>(), std::declval<MatchArgument<T>>()))>;
    // inner is already a matcher of Value, the bare type that Part::get yields for this T. get is
    // static and takes the part as a parameter, which lets the alias above work that type out
    // without an object.
    PartImpl(Part part, Matcher<const Value&> inner)
        : part_(std::move(part)), inner_(std::move(inner)) {}
    bool MatchAndExplain(MatchArgument<T> x, MatchResultListener* listener) const override {
        // Has to precede get: for Pointee, a null pointer ends here as a mismatch instead of being
        // dereferenced.
        if (!Part::present(x)) {
            *listener << Part::absent_text();
            return false;
        }
        // A const reference suits both kinds of get: a returned reference is used in place without
        // a copy, and a returned value lives until the end of this function. This is the one call
        // of get in a match, so a callable given to ResultOf runs once.
        const auto& value = Part::get(part_, x);
        if (!listener->IsInterested()) {
            return inner_.Matches(value);
        }
        // The inner text is held back so that the part's own sentence, which names the value, can
        // come before it.
        StringMatchResultListener inner;
        const bool matched = inner_.MatchAndExplain(value, &inner);
        part_.explain(print_text(value) + type_note<Value>(), matched, listener);
        explain_if_not_empty(inner.str(), listener->stream());
        return matched;
    }
    void DescribeTo(std::ostream* os) const override {
        *os << part_.words(false);
        inner_.DescribeTo(os);
    }
    void DescribeNegationTo(std::ostream* os) const override {
        *os << part_.words(true);
        inner_.DescribeNegationTo(os);
    }

  private:
    Part part_;
    Matcher<const Value&> inner_;
};

// For parts that exist whatever the value. PartImpl names both functions for any Part, so
// absent_text has to be there although present never lets it be used.
struct AlwaysPresent {
    template <typename T>
    static bool present(const T&) {
        return true;
    }
    static const char* absent_text() { return ""; }
};

template <typename Callable>
struct ResultPart : AlwaysPresent {
    Callable callable;
    // The plain auto return drops references, so what the callable returns by reference is copied,
    // and PartImpl keeps that copy for the match.
    template <typename T>
    static auto get(const ResultPart& part, const T& x) {
        return part.callable(x);
    }
    std::string words(bool) const { return "is mapped by the given callable to a value that "; }
    void explain(const std::string& value, bool, MatchResultListener* listener) const {
        *listener << "which is mapped by the given callable to " << value;
    }
};

struct PointeePart {
    template <typename P>
    static bool present(const P& pointer) {
        return pointer != nullptr;
    }
    // Empty, so a null pointer fails without an explanation.
    static const char* absent_text() { return ""; }
    template <typename P>
    static const auto& get(const PointeePart&, const P& pointer) {
        return *pointer;
    }
    std::string words(bool negation) const {
        return negation ? "does not point to a value that " : "points to a value that ";
    }
    void explain(const std::string& value, bool, MatchResultListener* listener) const {
        *listener << "which points to " << value;
    }
};

template <typename Class, typename Member>
struct FieldPart : AlwaysPresent {
    Member Class::*field;
    std::string name;
    // The result refers into the object, so the field isn't copied. T is a pointer when the
    // argument is one, and ->* then reaches the field, so the same matcher takes objects and
    // pointers to them.
    template <typename T>
    static const Member& get(const FieldPart& part, const T& object) {
        if constexpr (std::is_pointer_v<T>) {
            return object->*part.field;
        } else {
            return object.*part.field;
        }
    }
    std::string label() const { return name.empty() ? "given field" : "field `" + name + "`"; }
    std::string words(bool) const { return "is an object whose " + label() + " "; }
    void explain(const std::string& value, bool, MatchResultListener* listener) const {
        *listener << "whose " << label() << " is " << value;
    }
};

template <typename Getter>
struct PropertyPart : AlwaysPresent {
    Getter getter;
    std::string name;
    // decltype(auto) keeps what the getter returns: a reference is read in place, a value becomes
    // a temporary that PartImpl holds on to. With plain auto, a returned reference would be
    // copied, which a move-only type forbids.
    template <typename T>
    static decltype(auto) get(const PropertyPart& part, const T& object) {
        if constexpr (std::is_pointer_v<T>) {
            return (object->*part.getter)();
        } else {
            return (object.*part.getter)();
        }
    }
    std::string label() const {
        return name.empty() ? "given property" : "property `" + name + "`";
    }
    std::string words(bool) const { return "is an object whose " + label() + " "; }
    void explain(const std::string& value, bool, MatchResultListener* listener) const {
        *listener << "whose " << label() << " is " << value;
    }
};

struct KeyPart : AlwaysPresent {
    // Anything with a member first fits, such as the entries of a std::map; the mapped value plays
    // no part.
    template <typename P>
    static const auto& get(const KeyPart&, const P& pair) {
        return pair.first;
    }
    std::string words(bool negation) const {
        return negation ? "doesn't have a key that " : "has a key that ";
    }
    void explain(const std::string& value, bool, MatchResultListener* listener) const {
        *listener << "whose first field is " << value;
    }
};

struct OptionalPart {
    template <typename O>
    static bool present(const O& optional) {
        return static_cast<bool>(optional);
    }
    static const char* absent_text() { return "which is not engaged"; }
    template <typename O>
    static const auto& get(const OptionalPart&, const O& optional) {
        return *optional;
    }
    std::string words(bool) const { return "value "; }
    void explain(const std::string&, bool, MatchResultListener*) const {}
};

// An optional's explanation names its value without the type.
template <typename T>
class OptionalImpl : public MatcherInterface<MatchArgument<T>> {
  public:
    using Value = Bare<decltype(*std::declval<MatchArgument<T>>())>;
    explicit OptionalImpl(Matcher<const Value&> inner) : inner_(std::move(inner)) {}
    bool MatchAndExplain(MatchArgument<T> x, MatchResultListener* listener) const override {
        // Must come before *x, since dereferencing an empty std::optional is undefined.
        if (!x) {
            *listener << "which is not engaged";
            return false;
        }
        // The verdict has to be known before the sentence "whose value 5 matches" can be written,
        // and the inner text follows that sentence, so it waits in a listener of its own.
        StringMatchResultListener inner;
        const bool matched = inner_.MatchAndExplain(*x, &inner);
        *listener << "whose value " << print_text(*x) << (matched ? " matches" : " doesn't match");
        explain_if_not_empty(inner.str(), listener->stream());
        return matched;
    }
    void DescribeTo(std::ostream* os) const override {
        *os << "value ";
        inner_.DescribeTo(os);
    }
    void DescribeNegationTo(std::ostream* os) const override {
        *os << "value ";
        inner_.DescribeNegationTo(os);
    }

  private:
    Matcher<const Value&> inner_;
};

template <typename Part, typename M>
class PartMatcher : public MatcherTag {
  public:
    PartMatcher(Part part, M inner) : part_(std::move(part)), inner_(std::move(inner)) {}
    template <typename T>
    operator Matcher<T>() const {  // NOLINT: implicit by design.
        using Impl = PartImpl<T, Part>;
        // T fixes Impl::Value, and only then can inner_ be cast: for a Field on an int member, a
        // bare 5 becomes a Matcher<const int&>. part_ is copied, so this object can be converted
        // again for another T.
        return Matcher<T>(
            std::make_shared<const Impl>(part_, MatcherCast<const typename Impl::Value&>(inner_)));
    }

  private:
    Part part_;
    M inner_;
};

template <typename M>
class OptionalMatcher : public MatcherTag {
  public:
    explicit OptionalMatcher(M inner) : inner_(std::move(inner)) {}
    template <typename T>
    operator Matcher<T>() const {  // NOLINT: implicit by design.
        using Impl = OptionalImpl<T>;
        // Optional(5) on a std::optional<int> makes Value int, and the 5 becomes an equality with
        // an int.
        return Matcher<T>(
            std::make_shared<const Impl>(MatcherCast<const typename Impl::Value&>(inner_)));
    }

  private:
    M inner_;
};

template <typename T>
class PairImpl : public MatcherInterface<MatchArgument<T>> {
  public:
    using First = Bare<decltype(std::declval<MatchArgument<T>>().first)>;
    using Second = Bare<decltype(std::declval<MatchArgument<T>>().second)>;
    PairImpl(Matcher<const First&> first, Matcher<const Second&> second)
        : first_(std::move(first)), second_(std::move(second)) {}
    bool MatchAndExplain(MatchArgument<T> x, MatchResultListener* listener) const override {
        StringMatchResultListener first;
        if (!first_.MatchAndExplain(x.first, &first)) {
            *listener << "whose first field does not match";
            explain_if_not_empty(first.str(), listener->stream());
            return false;
        }
        // The second field is tried only after the first has matched, so a pair wrong in both
        // fields is explained by the first alone.
        StringMatchResultListener second;
        if (!second_.MatchAndExplain(x.second, &second)) {
            *listener << "whose second field does not match";
            explain_if_not_empty(second.str(), listener->stream());
            return false;
        }
        // Success is explained only if at least one inner matcher had something to add.
        if (!first.str().empty() || !second.str().empty()) {
            *listener << "whose both fields match";
            explain_if_not_empty(first.str(), listener->stream());
            explain_if_not_empty(second.str(), listener->stream());
        }
        return true;
    }
    void DescribeTo(std::ostream* os) const override {
        *os << "has a first field that ";
        first_.DescribeTo(os);
        *os << ", and has a second field that ";
        second_.DescribeTo(os);
    }
    void DescribeNegationTo(std::ostream* os) const override {
        *os << "has a first field that ";
        // The opposite of "both match" is "at least one doesn't", hence the two negations joined
        // by "or".
        first_.DescribeNegationTo(os);
        *os << ", or has a second field that ";
        second_.DescribeNegationTo(os);
    }

  private:
    Matcher<const First&> first_;
    Matcher<const Second&> second_;
};

template <typename A, typename B>
class PairMatcher : public MatcherTag {
  public:
    PairMatcher(A first, B second) : first_(std::move(first)), second_(std::move(second)) {}
    template <typename T>
    operator Matcher<T>() const {  // NOLINT: implicit by design.
        using Impl = PairImpl<T>;
        // Each half is cast to its own field's type: Pair(1, "a") on a std::pair<int, std::string>
        // gives a Matcher<const int&> and a Matcher<const std::string&>.
        return Matcher<T>(
            std::make_shared<const Impl>(MatcherCast<const typename Impl::First&>(first_),
                                         MatcherCast<const typename Impl::Second&>(second_)));
    }

  private:
    A first_;
    B second_;
};

}  // namespace internal

// The operands are taken by value, so a text literal is stored as a const char* and is turned into
// a matcher only at the conversion to Matcher<T>; a text buffer passed here must live at least
// until then.
template <typename... Ms>
auto AllOf(Ms... matchers) {
    return internal::JunctionMatcher<Ms...>(true, matchers...);
}
template <typename... Ms>
auto AnyOf(Ms... matchers) {
    return internal::JunctionMatcher<Ms...>(false, matchers...);
}
template <typename M>
auto Not(M matcher) {
    return internal::NotMatcher<M>(matcher);
}
template <typename Predicate>
auto Truly(Predicate predicate) {
    return MakePolymorphicMatcher(internal::TrulyImpl<Predicate>(std::move(predicate)));
}
template <typename Callable, typename M>
auto ResultOf(Callable callable, M matcher) {
    // The leading {} initializes the AlwaysPresent base, which aggregate initialization counts as
    // the first element, ahead of callable. Field and Property need it for the same reason.
    return internal::PartMatcher<internal::ResultPart<Callable>, M>(
        internal::ResultPart<Callable>{{}, std::move(callable)}, matcher);
}
template <typename M>
auto Pointee(M matcher) {
    return internal::PartMatcher<internal::PointeePart, M>(internal::PointeePart{}, matcher);
}
template <typename Class, typename Member, typename M>
auto Field(Member Class::*field, M matcher) {
    return internal::PartMatcher<internal::FieldPart<Class, Member>, M>(
        internal::FieldPart<Class, Member>{{}, field, ""}, matcher);
}
template <typename Class, typename Member, typename M>
auto Field(const std::string& name, Member Class::*field, M matcher) {
    return internal::PartMatcher<internal::FieldPart<Class, Member>, M>(
        internal::FieldPart<Class, Member>{{}, field, name}, matcher);
}
// Only const getters without parameters fit this pointer type, since matching sees the object as
// const.
template <typename Class, typename Result, typename M>
auto Property(Result (Class::*getter)() const, M matcher) {
    using Part = internal::PropertyPart<Result (Class::*)() const>;
    return internal::PartMatcher<Part, M>(Part{{}, getter, ""}, matcher);
}
template <typename Class, typename Result, typename M>
auto Property(const std::string& name, Result (Class::*getter)() const, M matcher) {
    using Part = internal::PropertyPart<Result (Class::*)() const>;
    return internal::PartMatcher<Part, M>(Part{{}, getter, name}, matcher);
}
template <typename M>
auto Key(M matcher) {
    return internal::PartMatcher<internal::KeyPart, M>(internal::KeyPart{}, matcher);
}
template <typename A, typename B>
auto Pair(A first, B second) {
    return internal::PairMatcher<A, B>(first, second);
}
template <typename M>
auto Optional(M matcher) {
    return internal::OptionalMatcher<M>(matcher);
}

namespace internal {

template <typename M>
class MatchesPredicate {
  public:
    explicit MatchesPredicate(M matcher) : matcher_(std::move(matcher)) {}
    template <typename T>
    bool operator()(const T& x) const {
        // The value's type is known only at the call, so the matcher is cast anew each time. const
        // T& spares a copy of the value. As a predicate for std::count_if over 1, 4 and 6,
        // Matches(Gt(3)) counts 2.
        return MatcherCast<const T&>(matcher_).Matches(x);
    }

  private:
    M matcher_;
};

}  // namespace internal

// Matches(m)(value): the matcher as a predicate.
template <typename M>
internal::MatchesPredicate<M> Matches(const M& matcher) {
    return internal::MatchesPredicate<M>(matcher);
}

// Gives the verdict without an explanation: Value(7, AllOf(Gt(1), Lt(5))) is false.
template <typename T, typename M>
bool Value(const T& value, const M& matcher) {
    return MatcherCast<const T&>(matcher).Matches(value);
}

// Writes the explanation to the caller's listener, so a matcher built on another one can call this
// from its own MatchAndExplain and have the inner text appear in its own.
template <typename T, typename M>
bool ExplainMatchResult(const M& matcher, const T& value, MatchResultListener* listener) {
    return MatcherCast<const T&>(matcher).MatchAndExplain(value, listener);
}

}  // namespace testing
