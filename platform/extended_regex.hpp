#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {

// A POSIX extended regular expression, compiled by the C library (regcomp with REG_EXTENDED):
// `.` matches a newline too, `^` and `$` only the text's ends.
class ExtendedRegex {
  public:
    // Absent when the C library refuses the pattern.
    static std::optional<ExtendedRegex> compile(const std::string& pattern);

    // Whether some part of the text matches; the text ends at its first NUL, as in C.
    bool found_in(const std::string& text) const;

  private:
    struct Compiled;
    struct Release {
        void operator()(Compiled* compiled) const;
    };

    explicit ExtendedRegex(std::unique_ptr<Compiled, Release> compiled)
        : compiled_(std::move(compiled)) {}

    std::unique_ptr<Compiled, Release> compiled_;
};

}  // namespace platform
