#pragma once

#include <functional>
#include <utility>

#include "runner/gmock/mock_method.hpp"

// MockFunction<R(Args...)>: a mock of one callable, its Call method, and AsStdFunction.
namespace testing {

template <typename F>
class MockFunction;

template <typename R, typename... Args>
class MockFunction<R(Args...)> {
  public:
    MockFunction() = default;
    MockFunction(const MockFunction&) = delete;
    MockFunction& operator=(const MockFunction&) = delete;
    virtual ~MockFunction() = default;

    std::function<R(Args...)> AsStdFunction() {
        return [this](Args... args) -> R { return this->Call(std::forward<Args>(args)...); };
    }

    R Call(Args... args) {
        mocker_.set_owner(this, "Call");
        return mocker_.Invoke(std::forward<Args>(args)...);
    }
    internal::MockSpec<R(Args...)> gmock_Call(
        const Matcher<const internal::Bare<Args>&>&... matchers) {
        return mocker_.With(this, "Call", std::make_tuple(matchers...));
    }
    internal::MockSpec<R(Args...)> gmock_Call(const internal::WithoutMatchers&, R (*)(Args...)) {
        return mocker_.With(this, "Call");
    }

  private:
    internal::FunctionMocker<R(Args...)> mocker_;
};

namespace internal {

template <typename F>
using MockFunction = ::testing::MockFunction<F>;

}  // namespace internal
}  // namespace testing
