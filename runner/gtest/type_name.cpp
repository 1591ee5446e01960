#include "runner/gtest/type_name.hpp"

#include "platform/demangle.hpp"

namespace runner::gtest {

// libstdc++'s inline namespace of the C++11 string ABI is left out, as GoogleTest shows types.
std::string demangled_name(const char* mangled) {
    std::string name = platform::demangle(mangled);
    constexpr std::string_view INLINE_NAMESPACE = "std::__cxx11::";
    for (std::size_t at = name.find(INLINE_NAMESPACE); at != std::string::npos;
         at = name.find(INLINE_NAMESPACE, at)) {
        name.erase(at + 5, INLINE_NAMESPACE.size() - 5);
    }
    return name;
}

// GCC writes "... [with T = int; ...]", Clang "... [T = int]".
std::string name_from_signature(std::string_view signature) {
    const std::size_t start = signature.find("T = ");
    if (start == std::string_view::npos) {
        return std::string(signature);
    }
    std::string_view rest = signature.substr(start + 4);
    int depth = 0;
    std::size_t end = 0;
    for (; end < rest.size(); ++end) {
        const char c = rest[end];
        if (c == '<' || c == '(' || c == '[') {
            // A ']' ends the name only at depth 0, so this test precedes the closing branch: "int
            // [3]; ..." yields "int [3]".
            ++depth;
        } else if ((c == ';' || c == ']') && depth == 0) {
            break;
        } else if (c == '>' || c == ')' || c == ']') {
            --depth;
        }
    }
    return std::string(rest.substr(0, end));
}

}  // namespace runner::gtest
