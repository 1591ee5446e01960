/*
 * Mocks a single callable without a hand-written mock class. The public template reduces its
 * argument to a plain signature and derives from the internal one, whose Call and gmock_Call
 * overloads share one FunctionMocker.
 */
#pragma once

#include <functional>
#include <utility>

#include "runner/gmock/mock_method.hpp"

// MockFunction<R(Args...)>: a mock of one callable, its Call method, and AsStdFunction.
namespace testing {
namespace internal {

template <typename F>
class MockFunction;

template <typename R, typename... Args>
class MockFunction<R(Args...)> {
  public:
    MockFunction() = default;
    MockFunction(const MockFunction&) = delete;
    MockFunction& operator=(const MockFunction&) = delete;
    virtual ~MockFunction() = default;

    // The function captures `this`, so the mock must outlive every copy of it; its calls count as
    // calls of Call.
    std::function<R(Args...)> AsStdFunction() {
        return [this](Args... args) -> R { return this->Call(std::forward<Args>(args)...); };
    }

    R Call(Args... args) {
        mocker_.set_owner(this, "Call");
        return mocker_.Invoke(std::forward<Args>(args)...);
    }
    MockSpec<R(Args...)> gmock_Call(const Matcher<const Bare<Args>&>&... matchers) {
        return mocker_.With(this, "Call", std::make_tuple(matchers...));
    }
    // The unnamed pointer carries only the signature's type, and no matchers reach With.
    MockSpec<R(Args...)> gmock_Call(const WithoutMatchers&, R (*)(Args...)) {
        return mocker_.With(this, "Call");
    }

  private:
    FunctionMocker<R(Args...)> mocker_;
};

// The signature of MockFunction<F>: F itself, or the signature of std::function<F> and the like.
template <typename F>
struct MockFunctionSignature {
    using type = F;
};
// std::function<int(char)> gives int(char); a plain int(char) takes the primary template.
template <template <typename> class Callable, typename R, typename... Args>
struct MockFunctionSignature<Callable<R(Args...)>> {
    using type = R(Args...);
};

}  // namespace internal

template <typename F>
class MockFunction
    : public internal::MockFunction<typename internal::MockFunctionSignature<F>::type> {
  public:
    MockFunction() = default;
};

}  // namespace testing
