#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "runner/check/check_context.hpp"
#include "runner/markers/parameter_names.hpp"
#include "runner/markers/row_text.hpp"
#include "runner/runtime/panic_context.hpp"
#include "runner/text_form.hpp"

namespace runner::markers {

// What a case's failure names its row by: the table's parameter list and rows as written, and
// the case's label.
struct CaseTexts {
    std::string_view parameters;
    std::string_view rows;
    std::string_view label;
};

// While a case runs, every panic raised on its thread ends with one line per parameter,
// "\n  with {parameter name} = {value form}", or, when a parameter's name cannot be read from
// the list as written, one line naming the row: "\n  with {values as written} = {value forms}".
// The values are the caller's; the texts are made only when a panic asks for them.
template <typename... Values>
class CaseContext final : public platform::PanicContext {
  public:
    CaseContext(const CaseTexts& texts, const Values&... values)
        : texts_(texts), values_(values...) {}

    void describe(std::string& message) const override {
        std::apply(
            [&message, this](const Values&... values) { describe_values(message, values...); },
            values_);
    }

  private:
    void describe_values(std::string& message, const Values&... values) const {
        const auto names = parameter_names(texts_.parameters);
        if (names && names->size() == sizeof...(Values)) {
            std::size_t at = 0;
            (append_context_line(message, (*names)[at++], text_form(values)), ...);
            return;
        }
        std::string forms;
        bool first = true;
        ((forms += first ? "" : ", ", forms += text_form(values), first = false), ...);
        append_context_line(message, row_values_text(texts_.rows, texts_.label), forms);
    }

    CaseTexts texts_;
    std::tuple<const Values&...> values_;
};

// Runs a case of a table: its row's values are evaluated by the caller, when the case runs, and
// handed to the body as lvalues, so that they are still whole when a failure names them.
template <typename Body, typename... Values>
void call_case(const CaseTexts& texts, Body body, Values&&... values) {
    if constexpr (sizeof...(Values) == 0) {
        body();
    } else {
        const CaseContext<std::remove_cvref_t<Values>...> context(texts, values...);
        body(values...);
    }
}

}  // namespace runner::markers
