/*
 * Wraps the platform's extended regular expression and handles the empty pattern itself.
 */
#include "runner/gtest/posix_regex.hpp"

namespace runner::gtest {

std::optional<PosixRegex> PosixRegex::compile(const std::string& pattern) {
    if (pattern.empty()) {
        // A present result with no expression inside, unlike the absent result for a faulty
        // pattern.
        return PosixRegex(std::nullopt);
    }
    std::optional<platform::ExtendedRegex> compiled = platform::ExtendedRegex::compile(pattern);
    if (!compiled) {
        return std::nullopt;
    }
    return PosixRegex(std::move(compiled));
}

bool PosixRegex::found_in(const std::string& text) const {
    return !compiled_ || compiled_->found_in(text);
}

}  // namespace runner::gtest
