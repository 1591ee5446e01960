#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "platform/panic_context.hpp"
#include "runner/check/check_context.hpp"
#include "runner/markers/row_text.hpp"
#include "runner/text_form.hpp"

namespace runner::markers {

// While a case runs, every panic raised on its thread ends with one line naming the row:
// "\n  with {values as written} = {their value forms}". The values are the caller's; the
// texts are made only when a panic asks for them.
template <typename... Values>
class CaseContext final : public platform::PanicContext {
  public:
    CaseContext(std::string_view rows, std::string_view label, const Values&... values)
        : rows_(rows), label_(label), values_(values...) {}

    void describe(std::string& message) const override {
        std::string forms;
        std::apply(
            [&forms](const Values&... values) {
                bool first = true;
                ((forms += first ? "" : ", ", forms += text_form(values), first = false), ...);
            },
            values_);
        append_context_line(message, row_values_text(rows_, label_), forms);
    }

  private:
    std::string_view rows_;
    std::string_view label_;
    std::tuple<const Values&...> values_;
};

// Runs a case of a table: its row's values are evaluated by the caller, when the case runs, and
// handed to the body as lvalues, so that they are still whole when a failure names them.
// `rows` is the table's rows as written, `label` the case's.
template <typename Body, typename... Values>
void call_case(std::string_view rows, std::string_view label, Body body, Values&&... values) {
    if constexpr (sizeof...(Values) == 0) {
        body();
    } else {
        const CaseContext<std::remove_cvref_t<Values>...> context(rows, label, values...);
        body(values...);
    }
}

}  // namespace runner::markers
