#pragma once

#include <regex.h>

#include <memory>
#include <optional>
#include <string>

namespace runner::gtest {

// A POSIX extended regular expression (regcomp with REG_EXTENDED), as GoogleTest uses on Linux:
// `.` matches a newline too, `^` and `$` only the text's ends.
class PosixRegex {
  public:
    // Absent when regcomp refuses the pattern. The empty pattern matches every text.
    static std::optional<PosixRegex> compile(const std::string& pattern);

    // Whether some part of the text matches; the text ends at its first NUL, as in C.
    bool found_in(const std::string& text) const;

  private:
    struct Release {
        void operator()(regex_t* compiled) const;
    };

    explicit PosixRegex(std::unique_ptr<regex_t, Release> compiled)
        : compiled_(std::move(compiled)) {}

    // Null for the empty pattern.
    std::unique_ptr<regex_t, Release> compiled_;
};

}  // namespace runner::gtest
