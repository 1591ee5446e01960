#pragma once

#include "runner/gmock/function_mocker.hpp"

// EXPECT_CALL and ON_CALL: `mock.gmock_{method}(matchers)` (or without an argument list, every
// argument anything) and the clauses after it.

// clang-format off
#define RUNNER_GMOCK_ON_CALL_IMPL_(kind, object, call)                                      \
    ((object).gmock_##call)(::testing::internal::WithoutMatchers(), nullptr)                \
        .kind(__FILE__, __LINE__, #object, #call)
// clang-format on

#define EXPECT_CALL(object, call) RUNNER_GMOCK_ON_CALL_IMPL_(InternalExpectedAt, object, call)
#define ON_CALL(object, call) RUNNER_GMOCK_ON_CALL_IMPL_(InternalDefaultActionSetAt, object, call)

namespace testing {

// The object seen as const, to pick a mock's const overload.
template <typename T>
const T& Const(const T& object) {
    return object;
}

}  // namespace testing
