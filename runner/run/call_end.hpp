#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace runner {

// How a test function ended, as far as settling its outcome needs.
struct CallEnd {
    bool panicked = false;
    // The panic value when it is text: a panic's message, an exception's what(), or a returned
    // failure's text.
    std::optional<std::string> text;
    // The type of a panic value that is not text, as the report names it.
    std::string type_name;
    // The expectations that failed while the function ran: any one fails the test.
    std::size_t failed_expectations = 0;
    // The test skipped itself (runner::skip); `text` holds the reason it gave.
    bool skipped = false;

    static CallEnd success() { return {}; }
    static CallEnd with_text(std::string text) { return {true, std::move(text), {}, 0, false}; }
    static CallEnd with_value_of_type(std::string type_name) {
        return {true, std::nullopt, std::move(type_name), 0, false};
    }
    static CallEnd skip(std::optional<std::string> reason) {
        return {false, std::move(reason), {}, 0, true};
    }
    // A failure that nothing could be told of; takes no memory.
    static CallEnd unreported() noexcept { return {true, std::nullopt, {}, 0, false}; }
};

}  // namespace runner
