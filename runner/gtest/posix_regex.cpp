/*
 * Compiles patterns with regcomp and searches texts with regexec, a null handle standing for the
 * empty pattern.
 */
#include "runner/gtest/posix_regex.hpp"

namespace runner::gtest {

std::optional<PosixRegex> PosixRegex::compile(const std::string& pattern) {
    if (pattern.empty()) {
        return PosixRegex(nullptr);
    }
    // Held by a plain unique_ptr until regcomp succeeds, so a refused pattern is deleted without
    // regfree.
    auto compiled = std::make_unique<regex_t>();
    if (::regcomp(compiled.get(), pattern.c_str(), REG_EXTENDED | REG_NOSUB) != 0) {
        return std::nullopt;
    }
    return PosixRegex(std::unique_ptr<regex_t, Release>(compiled.release()));
}

bool PosixRegex::found_in(const std::string& text) const {
    return compiled_ == nullptr || ::regexec(compiled_.get(), text.c_str(), 0, nullptr, 0) == 0;
}

void PosixRegex::Release::operator()(regex_t* compiled) const {
    ::regfree(compiled);
    delete compiled;
}

}  // namespace runner::gtest
