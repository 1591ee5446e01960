#pragma once

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

#include "runner/gtest/printer.hpp"
#include "runner/gtest/type_name.hpp"

// The matcher protocol: a listener that takes a match's explanation, the interface a matcher
// implements, Matcher<T> holding one, and the polymorphic matchers that become a Matcher<T>
// for whatever T they meet.
namespace testing {

class MatchResultListener {
  public:
    explicit MatchResultListener(std::ostream* stream) : stream_(stream) {}
    virtual ~MatchResultListener() = default;
    MatchResultListener(const MatchResultListener&) = delete;
    MatchResultListener& operator=(const MatchResultListener&) = delete;

    template <typename T>
    MatchResultListener& operator<<(const T& value) {
        if (stream_ != nullptr) {
            *stream_ << value;
        }
        return *this;
    }

    std::ostream* stream() { return stream_; }
    bool IsInterested() const { return stream_ != nullptr; }

  private:
    std::ostream* stream_;
};

class StringMatchResultListener : public MatchResultListener {
  public:
    StringMatchResultListener() : MatchResultListener(&text_) {}
    std::string str() const { return text_.str(); }
    void Clear() { text_.str(""); }

  private:
    std::ostringstream text_;
};

namespace internal {

// A listener that keeps nothing: the match without its explanation.
class DummyMatchResultListener : public MatchResultListener {
  public:
    DummyMatchResultListener() : MatchResultListener(nullptr) {}
};

template <typename T>
using Bare = std::remove_cv_t<std::remove_reference_t<T>>;

// What every matcher object that becomes a Matcher<T> of any T derives from, so that no value
// type that converts from anything takes it for a value.
struct MatcherTag {};

// The parameter of a constructor that only pointer matchers have.
struct NotAPointer {
    NotAPointer() = delete;
};

}  // namespace internal

class MatcherDescriberInterface {
  public:
    virtual ~MatcherDescriberInterface() = default;
    virtual void DescribeTo(std::ostream* os) const = 0;
    virtual void DescribeNegationTo(std::ostream* os) const {
        *os << "not (";
        DescribeTo(os);
        *os << ")";
    }
};

template <typename T>
class MatcherInterface : public MatcherDescriberInterface {
  public:
    virtual bool MatchAndExplain(T x, MatchResultListener* listener) const = 0;
};

template <typename T>
class Matcher;

namespace internal {

template <typename T>
struct IsMatcher : std::false_type {};
template <typename T>
struct IsMatcher<Matcher<T>> : std::true_type {};

// What every matcher of T is called with.
template <typename T>
using MatchArgument = const Bare<T>&;

// A user's MatcherInterface<T> seen through the interface on a const reference.
template <typename T>
class InterfaceAdapter : public MatcherInterface<MatchArgument<T>> {
  public:
    explicit InterfaceAdapter(const MatcherInterface<T>* impl) : impl_(impl) {}
    bool MatchAndExplain(MatchArgument<T> x, MatchResultListener* listener) const override {
        return impl_->MatchAndExplain(x, listener);
    }
    void DescribeTo(std::ostream* os) const override { impl_->DescribeTo(os); }
    void DescribeNegationTo(std::ostream* os) const override { impl_->DescribeNegationTo(os); }

  private:
    std::unique_ptr<const MatcherInterface<T>> impl_;
};

template <typename T>
class EqualityMatcherImpl;

}  // namespace internal

// A matcher of values of T, shared when copied.
template <typename T>
class Matcher {
  public:
    using Interface = MatcherInterface<internal::MatchArgument<T>>;
    using value_type = T;

    Matcher() = default;
    explicit Matcher(const Interface* impl) : impl_(impl) {}
    template <typename U = T,
              typename = std::enable_if_t<!std::is_same_v<internal::MatchArgument<U>, U>>>
    explicit Matcher(const MatcherInterface<U>* impl)
        : impl_(std::make_shared<internal::InterfaceAdapter<U>>(impl)) {}
    explicit Matcher(std::shared_ptr<const Interface> impl) : impl_(std::move(impl)) {}

    // A matcher of the same value seen as a reference or as a copy.
    template <typename U,
              typename = std::enable_if_t<!std::is_same_v<U, T> &&
                                          std::is_same_v<internal::Bare<U>, internal::Bare<T>>>>
    Matcher(const Matcher<U>& other) : impl_(other.shared_impl()) {}

    // A value stands for the matcher that it equals.
    template <typename V, typename = std::enable_if_t<
                              !internal::IsMatcher<internal::Bare<V>>::value &&
                              !std::is_base_of_v<internal::MatcherTag, internal::Bare<V>> &&
                              std::is_convertible_v<const V&, internal::Bare<T>> &&
                              !std::is_convertible_v<const V&, std::shared_ptr<const Interface>>>>
    Matcher(const V& value);  // NOLINT: implicit, as matchers are written as values.
    // A pointer from a null pointer constant (NULL), which no template argument keeps.
    Matcher(std::conditional_t<std::is_pointer_v<internal::Bare<T>>, internal::Bare<T>,
                               internal::NotAPointer>
                pointer);  // NOLINT: implicit, as matchers are written as values.

    bool MatchAndExplain(internal::MatchArgument<T> x, MatchResultListener* listener) const {
        return impl_->MatchAndExplain(x, listener);
    }
    bool Matches(internal::MatchArgument<T> x) const {
        internal::DummyMatchResultListener quiet;
        return impl_->MatchAndExplain(x, &quiet);
    }
    void DescribeTo(std::ostream* os) const { impl_->DescribeTo(os); }
    void DescribeNegationTo(std::ostream* os) const { impl_->DescribeNegationTo(os); }
    void ExplainMatchResultTo(internal::MatchArgument<T> x, std::ostream* os) const {
        MatchResultListener listener(os);
        impl_->MatchAndExplain(x, &listener);
    }
    const std::shared_ptr<const Interface>& shared_impl() const { return impl_; }

  private:
    std::shared_ptr<const Interface> impl_;
};

template <typename T>
Matcher<T> MakeMatcher(const MatcherInterface<T>* impl) {
    return Matcher<T>(impl);
}

// Wraps an object with MatchAndExplain(const T&, MatchResultListener*), DescribeTo and
// DescribeNegationTo templates or overloads, so that it becomes a Matcher<T> for any T it takes.
template <typename Impl>
class PolymorphicMatcher : public internal::MatcherTag {
  public:
    explicit PolymorphicMatcher(const Impl& impl) : impl_(impl) {}

    Impl& mutable_impl() { return impl_; }
    const Impl& impl() const { return impl_; }

    template <typename T>
    operator Matcher<T>() const {  // NOLINT: implicit by design.
        return Matcher<T>(std::make_shared<const Adapter<T>>(impl_));
    }

  private:
    template <typename T>
    class Adapter : public MatcherInterface<internal::MatchArgument<T>> {
      public:
        explicit Adapter(const Impl& impl) : impl_(impl) {}
        bool MatchAndExplain(internal::MatchArgument<T> x,
                             MatchResultListener* listener) const override {
            return impl_.MatchAndExplain(x, listener);
        }
        void DescribeTo(std::ostream* os) const override { impl_.DescribeTo(os); }
        void DescribeNegationTo(std::ostream* os) const override { impl_.DescribeNegationTo(os); }

      private:
        const Impl impl_;
    };

    Impl impl_;
};

template <typename Impl>
PolymorphicMatcher<Impl> MakePolymorphicMatcher(const Impl& impl) {
    return PolymorphicMatcher<Impl>(impl);
}

namespace internal {

template <typename T>
struct IsPolymorphic : std::false_type {};
template <typename T>
struct IsPolymorphic<PolymorphicMatcher<T>> : std::true_type {};

// What `x` prints as in a matcher's text.
template <typename T>
std::string print_text(const T& x) {
    return ::testing::PrintToString(x);
}

// A type name short or plain enough to help the reader of "(of type T)".
bool is_readable_type_name(const std::string& name);

template <typename T>
std::string type_note() {
    const std::string name = ::runner::gtest::type_name<T>();
    return is_readable_type_name(name) ? " (of type " + name + ")" : std::string();
}

inline void explain_if_not_empty(const std::string& explanation, std::ostream* os) {
    if (!explanation.empty() && os != nullptr) {
        *os << ", " << explanation;
    }
}

// Matches `x` and writes its value, its type where readable and the explanation, as nested
// matchers show what they looked at.
template <typename T>
bool match_print_and_explain(const T& x, const Matcher<const T&>& matcher,
                             MatchResultListener* listener) {
    if (!listener->IsInterested()) {
        return matcher.Matches(x);
    }
    StringMatchResultListener inner;
    const bool matched = matcher.MatchAndExplain(x, &inner);
    *listener << print_text(x) << type_note<T>();
    explain_if_not_empty(inner.str(), listener->stream());
    return matched;
}

template <typename M>
std::string describe(const M& matcher) {
    std::ostringstream text;
    matcher.DescribeTo(&text);
    return text.str();
}

template <typename M>
std::string describe_negation(const M& matcher) {
    std::ostringstream text;
    matcher.DescribeNegationTo(&text);
    return text.str();
}

}  // namespace internal

// A matcher of T from a matcher of another type, a polymorphic matcher or a value.
template <typename T, typename M>
Matcher<T> MatcherCast(const M& matcher);

template <typename T, typename M>
Matcher<T> SafeMatcherCast(const M& matcher) {
    return MatcherCast<T>(matcher);
}

template <typename T>
Matcher<T> A();

}  // namespace testing
