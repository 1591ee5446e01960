#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "runner/check/argument_texts.hpp"
#include "runner/runtime/panic_context.hpp"
#include "runner/text_form.hpp"

namespace runner {

// "\n  with {source text} = {value form}": one line of a check's context.
void append_context_line(std::string& message, std::string_view source_text,
                         std::string_view value_form);

namespace check_detail {

// Held in a base that is built before the frame joins the thread's context, so that a panic
// raised while the values are copied never finds the frame half built.
template <typename... Values>
struct ContextValues {
    std::tuple<Values...> values;
};

}  // namespace check_detail

// While alive, every panic raised on its thread ends with one context line per value. A value
// given as a temporary is kept by value, any other by reference; the value forms are made
// only when a panic asks for them.
template <typename... Values>
class CheckContext final : private check_detail::ContextValues<Values...>,
                           public platform::PanicContext {
  public:
    template <typename... Given>
    CheckContext(std::string_view source_texts, Given&&... values)
        : check_detail::ContextValues<Values...>{{std::forward<Given>(values)...}},
          source_texts_(source_texts) {}

    void describe(std::string& message) const override {
        ArgumentTexts texts(source_texts_);
        std::apply(
            [&](const auto&... values) {
                (append_context_line(message, texts.next(), text_form(values)), ...);
            },
            this->values);
    }

  private:
    std::string_view source_texts_;
};

template <typename... Given>
CheckContext(std::string_view, Given&&...) -> CheckContext<Given...>;

}  // namespace runner

#define RUNNER_CONTEXT_JOIN_(a, b) a##b
#define RUNNER_CONTEXT_NAME_(counter) RUNNER_CONTEXT_JOIN_(runner_check_context_, counter)

// CHECK_CONTEXT(a, b, ...): see runner/check.hpp. Both names stringize their own arguments.
#define RUNNER_CONTEXT_(texts, ...)                                                        \
    static_assert(::runner::ArgumentTexts::count(texts) ==                                 \
                      ::std::tuple_size_v<decltype(::std::forward_as_tuple(__VA_ARGS__))>, \
                  "CHECK_CONTEXT: write an argument that has commas between < > in "       \
                  "parentheses");                                                          \
    const ::runner::CheckContext RUNNER_CONTEXT_NAME_(__COUNTER__)(texts, __VA_ARGS__)
#define RUNNER_CHECK_CONTEXT(...) RUNNER_CONTEXT_(#__VA_ARGS__, __VA_ARGS__)
#ifndef RUNNER_NO_SHORT_NAMES
#define CHECK_CONTEXT(...) RUNNER_CONTEXT_(#__VA_ARGS__, __VA_ARGS__)
#endif
