/*
 * Assembles one JSON object as text, member by member. Each public adder calls key() first and
 * then appends its value, returning the builder so that calls can be chained; finish() closes the
 * object and gives the string away.
 */
#include "runner/format/json/json_line.hpp"

#include <utility>

#include "platform/utf8.hpp"
#include "runner/format/json/json_escape.hpp"
#include "runner/text/text_forms.hpp"

namespace runner::json {

void JsonLine::key(std::string_view name) {
    // The separator goes before each member but the first, so no trailing comma has to be removed
    // at the end.
    if (!first_) {
        line_ += ", ";
    }
    first_ = false;
    line_ += '"';
    // Names are copied without escaping, so they must hold no quote, backslash or control
    // character.
    line_ += name;
    line_ += "\": ";
}

void JsonLine::quoted(std::string_view value) {
    line_ += '"';
    // Every text is valid UTF-8, whatever bytes a test or a descriptor carried.
    if (platform::is_valid_utf8(value)) {
        append_escaped(line_, value);
    } else {
        append_escaped(line_, platform::decode_utf8_lossy(value));
    }
    line_ += '"';
}

JsonLine& JsonLine::text(std::string_view name, std::string_view value) {
    key(name);
    quoted(value);
    return *this;
}

JsonLine& JsonLine::texts(std::string_view name, std::span<const std::string_view> values) {
    key(name);
    line_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            line_ += ", ";
        }
        quoted(values[i]);
    }
    line_ += ']';
    return *this;
}

JsonLine& JsonLine::count(std::string_view name, std::uint64_t value) {
    key(name);
    line_ += std::to_string(value);
    return *this;
}

JsonLine& JsonLine::boolean(std::string_view name, bool value) {
    key(name);
    line_ += value ? "true" : "false";
    return *this;
}

JsonLine& JsonLine::real(std::string_view name, double value) {
    key(name);
    line_ += shortest_decimal(value);
    return *this;
}

std::string JsonLine::finish() {
    line_ += " }\n";
    // Moves the text out, so nothing may be added to this line afterwards.
    return std::move(line_);
}

}  // namespace runner::json
