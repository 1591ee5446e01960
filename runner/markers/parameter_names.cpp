/*
 * Finds parameter names by a light reading of the declaration text, without parsing C++ types.
 * parameter_names() strips the outer parentheses and cuts the list at its top-level commas;
 * name_of() judges each piece from the tokens that top_level_tokens() makes of it. One piece
 * without a readable name makes the whole result absent, so a caller gets a name for each
 * parameter or none. The views returned point into the caller's text, which has to outlive them.
 */
#include "runner/markers/parameter_names.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "runner/check/source_text.hpp"

namespace runner::markers {
namespace {

// Words that cannot be taken for a parameter's name when they end a declaration, as in "unsigned
// int". The last few, from "final" on, are not reserved by the language or are extensions, yet a
// parameter called "final" is refused as well.
constexpr std::string_view KEYWORDS[] = {
    "alignas",       "alignof",     "and",
    "and_eq",        "asm",         "auto",
    "bitand",        "bitor",       "bool",
    "break",         "case",        "catch",
    "char",          "char8_t",     "char16_t",
    "char32_t",      "class",       "compl",
    "concept",       "const",       "consteval",
    "constexpr",     "constinit",   "const_cast",
    "continue",      "co_await",    "co_return",
    "co_yield",      "decltype",    "default",
    "delete",        "do",          "double",
    "dynamic_cast",  "else",        "enum",
    "explicit",      "export",      "extern",
    "false",         "float",       "for",
    "friend",        "goto",        "if",
    "inline",        "int",         "long",
    "mutable",       "namespace",   "new",
    "noexcept",      "not",         "not_eq",
    "nullptr",       "operator",    "or",
    "or_eq",         "private",     "protected",
    "public",        "register",    "reinterpret_cast",
    "requires",      "return",      "short",
    "signed",        "sizeof",      "static",
    "static_assert", "static_cast", "struct",
    "switch",        "template",    "this",
    "thread_local",  "throw",       "true",
    "try",           "typedef",     "typeid",
    "typename",      "union",       "unsigned",
    "using",         "virtual",     "void",
    "volatile",      "wchar_t",     "while",
    "xor",           "xor_eq",      "final",
    "override",      "import",      "module",
    "__restrict",
};

// Digits are missing on purpose: they may continue an identifier but not start one.
bool is_identifier_start(char c) {
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_keyword(std::string_view word) {
    return std::find(std::begin(KEYWORDS), std::end(KEYWORDS), word) != std::end(KEYWORDS);
}

bool is_opening(char c) {
    return c == '(' || c == '[' || c == '{' || c == '<';
}

bool is_closing(char c) {
    return c == ')' || c == ']' || c == '}' || c == '>';
}

// The tokens of one parameter's declaration at its own level: identifiers, "::", "...", and
// every other character alone; what stands inside brackets is one token per bracket group,
// and attributes are left out.
std::vector<std::string_view> top_level_tokens(std::string_view declaration) {
    // A worked case: "const std::map<int, int>& m" gives "const", "std", "::", "map", "<int,
    // int>", "&" and "m".
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    while (at < declaration.size()) {
        const char c = declaration[at];
        if (c == ' ') {
            ++at;
        } else if (declaration.substr(at, 2) == "[[") {
            // This comes before the bracket case, which would otherwise keep the attribute as a
            // token. An attribute that is not closed takes the rest of the text with it.
            const std::size_t end = declaration.find("]]", at);
            at = end == std::string_view::npos ? declaration.size() : end + 2;
        } else if (is_identifier_start(c)) {
            const std::size_t start = at;
            // is_identifier_char() has to accept whatever is_identifier_start() does; otherwise
            // `at` would not move and the outer loop would not end.
            while (at < declaration.size() && is_identifier_char(declaration[at])) {
                ++at;
            }
            tokens.push_back(declaration.substr(start, at - start));
        } else if (is_opening(c)) {
            const std::size_t start = at;
            // All kinds of bracket share one count, which starts at an opening one and stops at 0,
            // so it cannot wrap. A group left open runs to the end of the declaration.
            std::size_t depth = 0;
            do {
                depth += is_opening(declaration[at]);
                depth -= is_closing(declaration[at]);
                ++at;
            } while (depth > 0 && at < declaration.size());
            tokens.push_back(declaration.substr(start, at - start));
        } else if (declaration.substr(at, 2) == "::" || declaration.substr(at, 3) == "...") {
            const std::size_t length = declaration[at] == ':' ? 2 : 3;
            tokens.push_back(declaration.substr(at, length));
            at += length;
        } else {
            tokens.push_back(declaration.substr(at, 1));
            ++at;
        }
    }
    return tokens;
}

std::optional<std::string_view> name_of(std::string_view declaration) {
    const std::vector<std::string_view> tokens = top_level_tokens(declaration);
    // A lone token is a type without a name, such as "int".
    if (tokens.size() < 2 || std::find(tokens.begin(), tokens.end(), "...") != tokens.end()) {
        return std::nullopt;
    }
    const std::string_view name = tokens.back();
    const std::string_view before = tokens[tokens.size() - 2];
    // The last token of "int values[3]" is "[3]" and that of "void (*f)(int)" is "(int)", so both
    // fail the first test. "std::string" ends in an identifier, but the "::" before it shows that
    // it belongs to the type.
    if (!is_identifier_start(name.front()) || is_keyword(name) || before == "::") {
        return std::nullopt;
    }
    // A type stands before the name: not only qualifiers ("const T" names no parameter).
    const bool has_type = std::any_of(tokens.begin(), tokens.end() - 1, [](std::string_view token) {
        return token != "const" && token != "volatile";
    });
    return has_type ? std::optional(name) : std::nullopt;
}

}  // namespace

std::optional<std::vector<std::string_view>> parameter_names(std::string_view parameters) {
    while (!parameters.empty() && parameters.front() == ' ') {
        parameters.remove_prefix(1);
    }
    while (!parameters.empty() && parameters.back() == ' ') {
        parameters.remove_suffix(1);
    }
    if (parameters.size() < 2 || parameters.front() != '(' || parameters.back() != ')') {
        return std::nullopt;
    }
    const std::string_view list = parameters.substr(1, parameters.size() - 2);
    std::vector<std::string_view> names;
    if (list.find_first_not_of(' ') == std::string_view::npos) {
        // "()" is a valid list of no parameters: an empty vector, not an absent result.
        return names;
    }
    std::size_t depth = 0;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= list.size(); ++at) {
        // The loop runs one place past the end so that the last parameter, which no comma follows,
        // is handled too; the end is tested first because list[at] does not exist there. In
        // "std::map<int, int> m, int n" the first comma has depth 1 and only the second one cuts.
        if (at == list.size() || (list[at] == ',' && depth == 0)) {
            const std::optional<std::string_view> name = name_of(list.substr(start, at - start));
            if (!name) {
                return std::nullopt;
            }
            names.push_back(*name);
            start = at + 1;
        } else if (is_opening(list[at])) {
            ++depth;
        } else if (is_closing(list[at]) && depth > 0) {
            --depth;
        }
    }
    return names;
}

}  // namespace runner::markers
