#include "runner/format/junit/junit_names.hpp"

namespace runner::junit {

namespace {

std::string_view trimmed(std::string_view text) noexcept {
    constexpr std::string_view WHITE_SPACE = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(WHITE_SPACE);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(WHITE_SPACE);
    return text.substr(first, last - first + 1);
}

// "a::b::c" is test "c" of class "a::b"; a bare name belongs to the crate itself.
CaseNames unit_names(std::string_view name) noexcept {
    // The last separator of a left-to-right split, so ":::" ends in the part ":".
    std::size_t last_separator = std::string_view::npos;
    for (auto found = name.find("::"); found != std::string_view::npos;
         found = name.find("::", found + 2)) {
        last_separator = found;
    }
    if (last_separator == std::string_view::npos) {
        return {"crate", name};
    }
    return {name.substr(0, last_separator), name.substr(last_separator + 2)};
}

// "path/file.md - item (line 3)" is test "item (line 3)" of class "path/file.md".
CaseNames documentation_names(std::string_view name) noexcept {
    const auto separator = name.find(" - ");
    if (separator == std::string_view::npos) {
        return {"unknown", name};
    }
    return {trimmed(name.substr(0, separator)), trimmed(name.substr(separator + 3))};
}

}  // namespace

CaseNames case_names(const TestDescriptor& descriptor) noexcept {
    const std::size_t class_length = descriptor.junit_class_length;
    if (class_length > 0 && class_length < descriptor.name.size()) {
        return {descriptor.name.substr(0, class_length), descriptor.name.substr(class_length + 1)};
    }
    switch (descriptor.test_kind) {
        case TestKind::integration:
            return {"integration", descriptor.name};
        case TestKind::unit:
            return unit_names(descriptor.name);
        case TestKind::documentation_example:
            return documentation_names(descriptor.name);
        case TestKind::other:
            break;
    }
    return {"unknown", descriptor.name};
}

}  // namespace runner::junit
