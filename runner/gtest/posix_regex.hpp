#pragma once

#include <optional>
#include <string>

#include "platform/extended_regex.hpp"

namespace runner::gtest {

// A death test's pattern as GoogleTest reads it on Linux: a POSIX extended regular expression,
// the empty one matching every text.
class PosixRegex {
  public:
    // Absent when the pattern is no extended regular expression.
    static std::optional<PosixRegex> compile(const std::string& pattern);

    // Whether some part of the text matches; the text ends at its first NUL, as in C.
    bool found_in(const std::string& text) const;

  private:
    explicit PosixRegex(std::optional<platform::ExtendedRegex> compiled)
        : compiled_(std::move(compiled)) {}

    // Absent for the empty pattern.
    std::optional<platform::ExtendedRegex> compiled_;
};

}  // namespace runner::gtest
