/*
 * Turns plain values and relations into matchers. A factory such as Eq copies its operand into a
 * small implementation whose MatchAndExplain is a template, and MakePolymorphicMatcher wraps it,
 * so the argument type is settled only when the result becomes a Matcher<T>. MatcherCast accepts a
 * finished matcher or a bare value and picks how to view it as a Matcher<T>. Text is compared by
 * content through Eq and its kin, but by address through typed_equality on a pointer type.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

#include "runner/gmock/matcher.hpp"

// The matchers of one value: anything, comparisons, truth, null, references and floating-point
// closeness; MatcherCast, which turns a value into the matcher that it equals.
namespace testing {
namespace internal {

class AnythingMatcher : public MatcherTag {
  public:
    template <typename T>
    operator Matcher<T>() const {  // NOLINT: implicit by design.
        return MakePolymorphicMatcher(Impl());
    }
    struct Impl {
        template <typename T>
        bool MatchAndExplain(const T&, MatchResultListener*) const {
            return true;
        }
        void DescribeTo(std::ostream* os) const { *os << "is anything"; }
        void DescribeNegationTo(std::ostream* os) const { *os << "never matches"; }
    };
};

// Eq, Ne, Lt, Le, Gt, Ge: `Compare` holds the relation, `words` and `negated` its texts.
template <typename Rhs, typename Compare>
class ComparisonImpl {
  public:
    explicit ComparisonImpl(Rhs rhs) : rhs_(std::move(rhs)) {}
    // The argument is the left operand and the stored value the right one: Lt(5) on 3 asks 3 < 5
    // and matches.
    template <typename T>
    bool MatchAndExplain(const T& x, MatchResultListener*) const {
        return Compare::holds(x, rhs_);
    }
    void DescribeTo(std::ostream* os) const { *os << Compare::words() << print_text(rhs_); }
    void DescribeNegationTo(std::ostream* os) const {
        *os << Compare::negated() << print_text(rhs_);
    }

  private:
    Rhs rhs_;
};

// Like the comparisons written out in the test, a signed value meets an unsigned one here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#define RUNNER_GMOCK_COMPARISON_(name, op, words_text, negated_text) \
    struct name {                                                    \
        template <typename A, typename B>                            \
        static bool holds(const A& a, const B& b) {                  \
            return a op b;                                           \
        }                                                            \
        static const char* words() { return words_text; }            \
        static const char* negated() { return negated_text; }        \
    };
// The operator is applied as written, so mixed signs follow the usual conversions: with a 32-bit
// int, -1 equals 4294967295u and isn't < 1u.
RUNNER_GMOCK_COMPARISON_(EqRelation, ==, "is equal to ", "isn't equal to ")
RUNNER_GMOCK_COMPARISON_(NeRelation, !=, "isn't equal to ", "is equal to ")
RUNNER_GMOCK_COMPARISON_(LtRelation, <, "is < ", "isn't < ")
RUNNER_GMOCK_COMPARISON_(LeRelation, <=, "is <= ", "isn't <= ")
RUNNER_GMOCK_COMPARISON_(GtRelation, >, "is > ", "isn't > ")
RUNNER_GMOCK_COMPARISON_(GeRelation, >=, "is >= ", "isn't >= ")
#undef RUNNER_GMOCK_COMPARISON_
#pragma GCC diagnostic pop

// A literal text becomes a std::string, which compares by content.
template <typename T>
struct StoredValue {
    using type = std::decay_t<T>;
};
// Without these specializations Eq("abc") would keep a pointer and compare addresses. A text
// pointer must not be null, since a std::string is built from it.
template <>
struct StoredValue<const char*> {
    using type = std::string;
};
template <>
struct StoredValue<char*> {
    using type = std::string;
};
// A literal bound to const T& keeps its array type: "abc" deduces T as char[4], not const char*,
// so arrays need specializations of their own.
template <std::size_t N>
struct StoredValue<char[N]> {
    using type = std::string;
};
template <std::size_t N>
struct StoredValue<const char[N]> {
    using type = std::string;
};

// Equality with a value of the argument's own type: a text pointer compares as a pointer.
template <typename T>
auto typed_equality(const T& rhs) {
    return MakePolymorphicMatcher(ComparisonImpl<T, EqRelation>(rhs));
}

template <typename Relation, typename T>
auto comparison(const T& rhs) {
    using Stored = typename StoredValue<T>::type;
    return MakePolymorphicMatcher(ComparisonImpl<Stored, Relation>(Stored(rhs)));
}

struct IsNullImpl {
    template <typename P>
    bool MatchAndExplain(const P& p, MatchResultListener*) const {
        return p == nullptr;
    }
    void DescribeTo(std::ostream* os) const { *os << "is NULL"; }
    void DescribeNegationTo(std::ostream* os) const { *os << "isn't NULL"; }
};

struct NotNullImpl {
    template <typename P>
    bool MatchAndExplain(const P& p, MatchResultListener*) const {
        return p != nullptr;
    }
    void DescribeTo(std::ostream* os) const { *os << "isn't NULL"; }
    void DescribeNegationTo(std::ostream* os) const { *os << "is NULL"; }
};

struct TruthImpl {
    bool expected;
    template <typename T>
    bool MatchAndExplain(const T& x, MatchResultListener*) const {
        // The explicit cast admits types whose conversion to bool is explicit, such as
        // std::unique_ptr and std::optional.
        return static_cast<bool>(x) == expected;
    }
    void DescribeTo(std::ostream* os) const { *os << (expected ? "is true" : "is false"); }
    void DescribeNegationTo(std::ostream* os) const { *os << (expected ? "is false" : "is true"); }
};

template <typename T>
class RefImpl {
  public:
    // Keeps the address, not a copy, so the object must outlive the matcher; the descriptions read
    // its current value.
    explicit RefImpl(T& object) : object_(&object) {}
    template <typename U>
    bool MatchAndExplain(const U& x, MatchResultListener* listener) const {
        *listener << "which is located @" << static_cast<const void*>(&x);
        // Identity is tested by address, so x has to arrive by reference: a copy with an equal
        // value lies elsewhere and fails. The casts to const void* let U and T differ.
        return static_cast<const void*>(&x) == static_cast<const void*>(object_);
    }
    void DescribeTo(std::ostream* os) const {
        *os << "references the variable @" << static_cast<const void*>(object_) << " "
            << print_text(*object_);
    }
    void DescribeNegationTo(std::ostream* os) const {
        *os << "does not reference the variable @" << static_cast<const void*>(object_) << " "
            << print_text(*object_);
    }

  private:
    T* object_;
};

// DoubleEq and its kin: within a few units in the last place, or within `max_error` when that
// is not negative; NaN equals NaN when `nan_equal`.
template <typename F>
class FloatingEqImpl {
  public:
    FloatingEqImpl(F expected, bool nan_equal, F max_error)
        : expected_(expected), nan_equal_(nan_equal), max_error_(max_error) {}

    template <typename T>
    bool MatchAndExplain(const T& actual_value, MatchResultListener* listener) const {
        const F actual = static_cast<F>(actual_value);
        // NaN is settled first, since ordinary comparisons with it are false and its bit pattern
        // has no useful distance. One NaN alone fails; two match only with nan_equal_.
        if (std::isnan(actual) || std::isnan(expected_)) {
            return nan_equal_ && std::isnan(actual) && std::isnan(expected_);
        }
        // A negative max_error_ selects the comparison by units in the last place; DoubleEq and
        // its kin pass -1 for it. A bound of 0 is still an absolute one and asks for equality.
        if (max_error_ < 0) {
            return almost_equal(actual, expected_);
        }
        // Equal infinities must leave here: their difference is NaN, which is not <= any bound, so
        // the last test would fail them.
        if (actual == expected_) {
            return true;
        }
        const F difference = actual - expected_;
        if (listener->IsInterested()) {
            // A separate stream keeps the raised precision, 17 digits for double and 8 for float,
            // from sticking to the listener's stream.
            std::ostringstream text;
            text.precision(std::numeric_limits<F>::digits10 + 2);
            text << "which is " << difference << " from " << expected_;
            *listener << text.str();
        }
        // The bound is inclusive: with 1.0 expected and a bound of 0.5, 1.5 matches and 1.75
        // doesn't.
        return std::fabs(difference) <= max_error_;
    }
    void DescribeTo(std::ostream* os) const { describe(os, false); }
    void DescribeNegationTo(std::ostream* os) const { describe(os, true); }

  private:
    static bool almost_equal(F a, F b) {
        using Bits = std::conditional_t<sizeof(F) == 4, std::uint32_t, std::uint64_t>;
        // The largest finite value is one bit pattern away from infinity, so without this check
        // the two would count as almost equal.
        if (std::isinf(a) || std::isinf(b)) {
            return a == b;
        }
        // Maps sign-and-magnitude bits onto an unsigned scale that rises with the value: positive
        // numbers get the top bit set, negative ones are negated. For float, 0.0 (0x00000000) and
        // -0.0 (0x80000000) both become 0x80000000, and their nearest neighbours become 0x80000001
        // and 0x7FFFFFFF, just 2 apart.
        const auto biased = [](F value) {
            Bits bits;
            std::memcpy(&bits, &value, sizeof(bits));
            constexpr Bits sign = Bits(1) << (sizeof(Bits) * 8 - 1);
            return (bits & sign) != 0 ? ~bits + 1 : bits | sign;
        };
        const Bits x = biased(a);
        const Bits y = biased(b);
        // The smaller is taken from the larger because unsigned subtraction would wrap. From float
        // 1.0 (0x3F800000), 0x3F800004 is 4 steps away and matches, while 0x3F800005 doesn't.
        return (x >= y ? x - y : y - x) <= 4;
    }
    void describe(std::ostream* os, bool negation) const {
        // The stream belongs to the caller, so its precision is put back at the end.
        const auto saved = os->precision(std::numeric_limits<F>::digits10 + 2);
        if (std::isnan(expected_)) {
            *os << (nan_equal_ != negation ? "is NaN" : "isn't NaN");
        } else {
            *os << (negation ? "isn't approximately " : "is approximately ") << expected_;
            if (max_error_ >= 0) {
                *os << " (absolute error " << (negation ? "> " : "<= ") << max_error_ << ")";
            }
        }
        os->precision(saved);
    }

    F expected_;
    bool nan_equal_;
    F max_error_;
};

template <typename T, typename M>
class CastImpl : public MatcherInterface<MatchArgument<T>> {
  public:
    explicit CastImpl(Matcher<M> inner) : inner_(std::move(inner)) {}
    bool MatchAndExplain(MatchArgument<T> x, MatchResultListener* listener) const override {
        // The inner matcher sees a converted copy, with whatever the cast loses: through a
        // Matcher<int>, the double 2.7 is matched as 2.
        const Bare<M> converted = static_cast<Bare<M>>(x);
        return inner_.MatchAndExplain(converted, listener);
    }
    void DescribeTo(std::ostream* os) const override { inner_.DescribeTo(os); }
    void DescribeNegationTo(std::ostream* os) const override { inner_.DescribeNegationTo(os); }

  private:
    Matcher<M> inner_;
};

}  // namespace internal

inline constexpr internal::AnythingMatcher _{};

template <typename T>
Matcher<T> A() {
    return internal::AnythingMatcher();
}
template <typename T>
Matcher<T> An() {
    return internal::AnythingMatcher();
}

template <typename T>
auto Eq(const T& x) {
    return internal::comparison<internal::EqRelation>(x);
}
template <typename T>
auto Ne(const T& x) {
    return internal::comparison<internal::NeRelation>(x);
}
template <typename T>
auto Lt(const T& x) {
    return internal::comparison<internal::LtRelation>(x);
}
template <typename T>
auto Le(const T& x) {
    return internal::comparison<internal::LeRelation>(x);
}
template <typename T>
auto Gt(const T& x) {
    return internal::comparison<internal::GtRelation>(x);
}
template <typename T>
auto Ge(const T& x) {
    return internal::comparison<internal::GeRelation>(x);
}

// The equality matcher of exactly T, for arguments of overloaded functions.
template <typename T, typename V>
Matcher<T> TypedEq(const V& x) {
    // The cast comes before Eq, so the stored operand follows from T and not from V:
    // TypedEq<double>(3) holds 3.0.
    return Eq(static_cast<internal::Bare<T>>(x));
}

inline auto IsNull() {
    return MakePolymorphicMatcher(internal::IsNullImpl());
}
inline auto NotNull() {
    return MakePolymorphicMatcher(internal::NotNullImpl());
}
inline auto IsTrue() {
    return MakePolymorphicMatcher(internal::TruthImpl{true});
}
inline auto IsFalse() {
    return MakePolymorphicMatcher(internal::TruthImpl{false});
}

template <typename T>
auto Ref(T& x) {
    return MakePolymorphicMatcher(internal::RefImpl<T>(x));
}

inline auto DoubleEq(double x) {
    return MakePolymorphicMatcher(internal::FloatingEqImpl<double>(x, false, -1));
}
inline auto FloatEq(float x) {
    return MakePolymorphicMatcher(internal::FloatingEqImpl<float>(x, false, -1));
}
inline auto NanSensitiveDoubleEq(double x) {
    return MakePolymorphicMatcher(internal::FloatingEqImpl<double>(x, true, -1));
}
inline auto NanSensitiveFloatEq(float x) {
    return MakePolymorphicMatcher(internal::FloatingEqImpl<float>(x, true, -1));
}
inline auto DoubleNear(double x, double max_error) {
    return MakePolymorphicMatcher(internal::FloatingEqImpl<double>(x, false, max_error));
}
inline auto FloatNear(float x, float max_error) {
    return MakePolymorphicMatcher(internal::FloatingEqImpl<float>(x, false, max_error));
}
inline auto NanSensitiveDoubleNear(double x, double max_error) {
    return MakePolymorphicMatcher(internal::FloatingEqImpl<double>(x, true, max_error));
}
inline auto NanSensitiveFloatNear(float x, float max_error) {
    return MakePolymorphicMatcher(internal::FloatingEqImpl<float>(x, true, max_error));
}

// The value is converted to the argument's own type before it is stored, so a Matcher<std::string>
// given a literal holds a std::string.
template <typename T>
template <typename V, typename>
Matcher<T>::Matcher(const V& value)
    : Matcher(static_cast<Matcher<T>>(
          internal::typed_equality(static_cast<internal::Bare<T>>(value)))) {}

// A parameter that isn't deduced accepts a literal 0 as a null pointer; passed through a template
// it would arrive as an int and no longer convert. When T isn't a pointer, NotAPointer takes the
// parameter's place.
template <typename T>
Matcher<T>::Matcher(std::conditional_t<std::is_pointer_v<internal::Bare<T>>, internal::Bare<T>,
                                       internal::NotAPointer>
                        pointer)
    : Matcher(static_cast<Matcher<T>>(internal::typed_equality(pointer))) {}

template <typename T, typename M>
Matcher<T> MatcherCast(const M& matcher) {
    if constexpr (internal::IsMatcher<M>::value) {
        using U = typename M::value_type;
        // Types with the same bare type share one implementation object; others get a CastImpl,
        // which converts the value at each match.
        if constexpr (std::is_same_v<internal::Bare<U>, internal::Bare<T>>) {
            return Matcher<T>(matcher.shared_impl());
        } else {
            return Matcher<T>(std::make_shared<const internal::CastImpl<T, U>>(matcher));
        }
    } else if constexpr (std::is_base_of_v<internal::MatcherTag, M> ||
                         (std::is_convertible_v<const M&, Matcher<T>> &&
                          !std::is_convertible_v<const M&, internal::Bare<T>>)) {
        // The matcher's own conversion does the work. A type outside MatcherTag that also converts
        // to the bare T is left to the branches below, which compare it as a value.
        return matcher;
    } else if constexpr (std::is_convertible_v<const M&, internal::Bare<T>> &&
                         !std::is_pointer_v<internal::Bare<T>>) {
        return Matcher<T>(internal::typed_equality(static_cast<internal::Bare<T>>(matcher)));
    } else {
        // Pointer types come here so that text compares by content: MatcherCast<const
        // char*>("abc") holds a std::string through Eq, where typed_equality would compare
        // addresses. A value that doesn't convert to the bare T also lands here and needs an ==
        // with the argument.
        return Eq(matcher);
    }
}

}  // namespace testing
