/*
 * Splits a comma-separated list of test names, trimming spaces around each: " A, B " gives "A" and
 * "B".
 */
#include "runner/gtest/typed.hpp"

namespace runner::gtest {

std::vector<std::string> split_test_names(std::string_view names) {
    std::vector<std::string> split;
    while (!names.empty()) {
        const std::size_t comma = names.find(',');
        std::string_view name = names.substr(0, comma);
        while (!name.empty() && name.front() == ' ') {
            name.remove_prefix(1);
        }
        while (!name.empty() && name.back() == ' ') {
            name.remove_suffix(1);
        }
        // An empty piece between commas is kept, while a trailing comma adds nothing: "A,,B" gives
        // three entries, "A," one.
        split.emplace_back(name);
        if (comma == std::string_view::npos) {
            break;
        }
        names.remove_prefix(comma + 1);
    }
    return split;
}

}  // namespace runner::gtest
