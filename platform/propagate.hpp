#pragma once

#include <expected>
#include <utility>

// Returns the error of `expression`, a std::expected, from the enclosing function when it holds
// one; otherwise goes on. The enclosing function returns a std::expected of the same error type.
// The one way errors travel up in this project:
//
//     RUNNER_RETURN_IF_ERROR(out.write(text));
//     return out.flush();
#define RUNNER_RETURN_IF_ERROR(expression)                               \
    if (auto&& propagated_result_ = (expression); !propagated_result_) { \
        return std::unexpected(std::move(propagated_result_).error());   \
    } else                                                               \
        static_cast<void>(0)
