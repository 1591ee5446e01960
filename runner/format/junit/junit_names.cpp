#include "runner/format/junit/junit_names.hpp"

#include <string_view>

namespace runner::junit {

namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view WHITE_SPACE = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(WHITE_SPACE);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(WHITE_SPACE);
    return text.substr(first, last - first + 1);
}

// "a::b::c" is test "c" of class "a::b"; a bare name belongs to the crate itself.
CaseNames unit_names(std::string_view name) {
    // The last separator of a left-to-right split, so ":::" ends in the part ":".
    std::size_t last_separator = std::string_view::npos;
    for (auto found = name.find("::"); found != std::string_view::npos;
         found = name.find("::", found + 2)) {
        last_separator = found;
    }
    if (last_separator == std::string_view::npos) {
        return {"crate", std::string(name)};
    }
    return {std::string(name.substr(0, last_separator)),
            std::string(name.substr(last_separator + 2))};
}

// "path/file.md - item (line 3)" is test "item (line 3)" of class "path/file.md".
CaseNames documentation_names(std::string_view name) {
    const auto separator = name.find(" - ");
    if (separator == std::string_view::npos) {
        return {"unknown", std::string(name)};
    }
    return {std::string(trimmed(name.substr(0, separator))),
            std::string(trimmed(name.substr(separator + 3)))};
}

}  // namespace

CaseNames case_names(const TestDescriptor& descriptor) {
    switch (descriptor.test_kind) {
        case TestKind::integration:
            return {"integration", std::string(descriptor.name)};
        case TestKind::unit:
            return unit_names(descriptor.name);
        case TestKind::documentation_example:
            return documentation_names(descriptor.name);
        case TestKind::other:
            break;
    }
    return {"unknown", std::string(descriptor.name)};
}

}  // namespace runner::junit
