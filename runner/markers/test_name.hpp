#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "runner/check/source_text.hpp"

namespace runner::markers {

// A test's name is its namespace path, its marker's name and, for a case of a table, the case's
// label, joined by "::". The markers read the namespace path at compile time from the
// __PRETTY_FUNCTION__ of a function they declare, `probe`: "constexpr const char*
// parser::{anonymous}::RUNNER_tc_scope_zero()" on GCC, "const char
// *parser::(anonymous namespace)::RUNNER_tc_scope_zero()" on Clang. Anonymous namespaces, spelt
// in braces or parentheses, add nothing.
struct NameParts {
    std::string_view pretty_function;
    std::string_view probe;
    std::string_view name;
    std::string_view label;
};

namespace name_detail {

// Where the probe's qualified name starts and where the probe itself starts.
struct QualifiedName {
    std::size_t start;
    std::size_t probe;
};

constexpr QualifiedName find_qualified_name(std::string_view pretty, std::string_view probe) {
    std::size_t at = pretty.find(probe);
    while (at != std::string_view::npos && pretty.substr(at + probe.size(), 1) != "(") {
        at = pretty.find(probe, at + 1);
    }
    if (at == std::string_view::npos) {
        throw "the marker's probe function is not in its __PRETTY_FUNCTION__";
    }
    // Back over "component::" pairs; a bracketed component is an anonymous namespace.
    std::size_t start = at;
    while (start >= 2 && pretty.substr(start - 2, 2) == "::") {
        std::size_t begin = start - 2;
        const char last = begin > 0 ? pretty[begin - 1] : ' ';
        if (last == ')' || last == '}') {
            const char open = last == ')' ? '(' : '{';
            std::size_t depth = 0;
            do {
                --begin;
                depth += pretty[begin] == last;
                depth -= pretty[begin] == open;
            } while (depth > 0 && begin > 0);
        } else {
            while (begin > 0 && is_identifier_char(pretty[begin - 1])) {
                --begin;
            }
        }
        start = begin;
    }
    return {start, at};
}

// Hands each piece of the name to `out`, in order.
template <typename Out>
constexpr void write_name(const NameParts& parts, Out out) {
    const QualifiedName qualified = find_qualified_name(parts.pretty_function, parts.probe);
    const std::string_view path = parts.pretty_function.substr(
        qualified.start, qualified.probe - qualified.start);  // "a::{anonymous}::b::" or ""
    std::size_t component = 0;
    std::size_t depth = 0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        depth += path[i] == '(' || path[i] == '{';
        depth -= path[i] == ')' || path[i] == '}';
        if (depth == 0 && path[i] == ':' && path[i + 1] == ':') {
            const std::string_view text = path.substr(component, i - component);
            if (text.front() != '(' && text.front() != '{') {
                out(text);
                out("::");
            }
            component = i + 2;
            ++i;
        }
    }
    out(parts.name);
    if (!parts.label.empty()) {
        out("::");
        out(parts.label);
    }
}

}  // namespace name_detail

constexpr std::size_t test_name_length(const NameParts& parts) {
    std::size_t length = 0;
    name_detail::write_name(parts, [&length](std::string_view piece) { length += piece.size(); });
    return length;
}

// Length is test_name_length(parts), which a marker passes as a constant.
template <std::size_t Length>
constexpr std::array<char, Length> test_name(const NameParts& parts) {
    std::array<char, Length> text{};
    std::size_t at = 0;
    name_detail::write_name(parts, [&](std::string_view piece) {
        for (const char c : piece) {
            text[at++] = c;
        }
    });
    return text;
}

}  // namespace runner::markers
